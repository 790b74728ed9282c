// Press zones: bounds on y, on x or on both. A press lies in a zone when it
// lies strictly between each pair of bounds, unless a bound is marked
// inclusive. An axis without bounds is unrestricted.
#pragma once

#include <array>
#include <cstddef>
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

// A screen's zones with what each does. Every zone that contains the
// press acts, in table order: the zones are not alternatives.
template <typename Screen>
struct zone_action {
  press_zone zone;
  void (Screen::*act)();
};

template <typename Screen, std::size_t N>
void act_on_zones(Screen& screen, const std::array<zone_action<Screen>, N>& zones, double x,
                  double y) {
  for (const zone_action<Screen>& z : zones)
    if (z.zone.contains(x, y)) (screen.*z.act)();
}

}  // namespace corevia
