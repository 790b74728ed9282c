/*
 * Takes a stored real apart into level, stage and difficulty, or refuses it.
 */
#include "core/progress_code.h"

#include <cmath>

namespace corevia {

std::optional<progress_code> progress_code::from(double value) {
  // Written as a negation so that NaN is refused too.
  if (!(value >= 111 && value <= 833) || std::floor(value) != value) return std::nullopt;
  const int code = static_cast<int>(value);
  const progress_code p{code / 100, code / 10 % 10, code % 10};
  if (p.stage < 1 || p.stage > 3 || p.difficulty < 1 || p.difficulty > 3) return std::nullopt;
  return p;
}

}  // namespace corevia
