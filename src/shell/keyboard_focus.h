// The keyboard's focus over the actions of the screen in front: Tab and
// Shift+Tab move it in reading order, Enter and Space press the focused
// action at the middle of its zone, as a touch there would. It shows as a
// ring once Tab is first pressed, and a new screen brings it to that
// screen's first action.
#pragma once

#include <optional>
#include <string>

#include "platform/display_list.h"
#include "platform/platform.h"
#include "platform/semantics.h"

namespace corevia {

class keyboard_focus {
 public:
  // After a frame is drawn with what it says it shows: follows the screen
  // and draws the ring.
  void drawn(const semantics_list& said, display_list& frame);
  // Tab (forward) or Shift+Tab over the actions last drawn.
  void move(const semantics_list& said, bool forward);
  // Focuses action `index` of those last drawn; -1 or one past them: none.
  void set(const semantics_list& said, int index);
  // The press of the focused action; none while nothing is focused.
  std::optional<press> focused_press(const semantics_list& said) const;
  // The focused action's position among the actions, from 0; -1 for none.
  int index() const { return index_; }

  // The ring lies this far inside the zone, so it stays on the canvas.
  static constexpr double kInset = 3;

 private:
  int index_ = -1;
  std::string screen_;  // the actions' names of the screen last drawn
};

}  // namespace corevia
