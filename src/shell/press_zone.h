// Press zones: bounds on y, on x or on both. A press lies in a zone when it
// lies strictly between each pair of bounds, unless a bound is marked
// inclusive. An axis without bounds is unrestricted.
#pragma once

#include <limits>

namespace corevia {

struct bounds {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool low_inclusive = false;

  constexpr bool contains(double v) const {
    return (low_inclusive ? v >= low : v > low) && v < high;
  }
};

struct press_zone {
  bounds y, x;
  constexpr bool contains(double px, double py) const { return y.contains(py) && x.contains(px); }
};

// Zone builders, so screen tables read like their bounds.
constexpr bounds between(double low, double high) { return {low, high, false}; }
constexpr bounds from_including(double low, double high) { return {low, high, true}; }
constexpr bounds below(double high) { return {-std::numeric_limits<double>::infinity(), high, false}; }
constexpr bounds above(double low) { return {low, std::numeric_limits<double>::infinity(), false}; }
constexpr bounds any() { return {}; }

}  // namespace corevia
