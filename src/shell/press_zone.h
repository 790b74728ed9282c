// Press zones: bounds on y, on x or on both. A press lies in a zone when it
// lies strictly between each pair of bounds, unless a bound is marked
// inclusive. An axis without bounds is unrestricted.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

#include "platform/display_list.h"
#include "platform/semantics.h"

namespace corevia {

struct bounds {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  bool low_inclusive = false;

  constexpr bool contains(double v) const {
    return (low_inclusive ? v >= low : v > low) && v < high;
  }
};

// Every zone carries the name a person knows it by (the words on its
// artwork, or what it does where it has none), so a zone cannot be without one.
struct press_zone {
  bounds y, x;
  std::string_view name;
  constexpr bool contains(double px, double py) const { return y.contains(py) && x.contains(px); }

  // The zone on the canvas, an unbounded side ending at the canvas edge.
  constexpr canvas_rect area() const {
    return {std::max(x.low, 0.0), std::max(y.low, 0.0), std::min(x.high, kCanvasWidth),
            std::min(y.high, kCanvasHeight)};
  }
  // Where a press stands for the whole zone: the middle of its area.
  constexpr double centre_x() const { return (area().left + area().right) / 2; }
  constexpr double centre_y() const { return (area().top + area().bottom) / 2; }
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

// The actions of a screen, as the screen's zone tables give them.
class action_list {
 public:
  explicit action_list(semantics_list& out) : out_(out) {}
  void button(const press_zone& z) { add(z, semantic_role::button, false); }
  // A choice of several, `marked` when it is the current one.
  void toggle(const press_zone& z, bool marked) { add(z, semantic_role::toggle, marked); }
  template <typename Screen, std::size_t N>
  void buttons(const std::array<zone_action<Screen>, N>& zones, std::size_t count = N) {
    for (std::size_t i = 0; i < count && i < N; ++i) button(zones[i].zone);
  }

 private:
  void add(const press_zone& z, semantic_role role, bool marked) {
    semantic_node& n = out_.add();
    n.role = role;
    n.name.assign(z.name);
    n.bounds = z.area();
    n.pressed = marked;
    n.x = z.centre_x();
    n.y = z.centre_y();
  }
  semantics_list& out_;
};

}  // namespace corevia
