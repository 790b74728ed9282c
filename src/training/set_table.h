// Today's three sets for each of the 72 progress codes.
#pragma once

#include <optional>
#include <string_view>

namespace corevia {

struct day_sets {
  int set1, set2, set3;
  friend bool operator==(const day_sets&, const day_sets&) = default;
};

// The row of a valid code; nullopt for any other value.
std::optional<day_sets> sets_for(double code);

// The progress bar and its percentage for a code's stage.
struct stage_bar {
  std::string_view image;
  std::string_view percentage;
};
std::optional<stage_bar> bar_for(double code);

// The rest after sets 1 and 2, in seconds, by the code's stage.
std::optional<int> rest_seconds_for(double code);

}  // namespace corevia
