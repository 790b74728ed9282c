// The progress code: 100 x level + 10 x stage + difficulty, with level 1 to
// 8, stage 1 to 3 and difficulty 1 (Easy), 2 (Normal) or 3 (Hard).
#pragma once

#include <optional>

namespace corevia {

struct progress_code {
  int level = 1, stage = 1, difficulty = 1;

  // The code a stored real stands for; nullopt for anything but the 72
  // valid codes (fractions, out-of-range digits, junk).
  static std::optional<progress_code> from(double value);
  int value() const { return 100 * level + 10 * stage + difficulty; }
  friend bool operator==(const progress_code&, const progress_code&) = default;
};

inline constexpr int kDefaultProgress = 111;

}  // namespace corevia
