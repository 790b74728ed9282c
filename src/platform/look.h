// The look below the display list: shapes a backend draws that no screen
// asks for, so that what presses acts on also looks pressable. Shared by
// every painter (the SDL window and the web page draw the same shapes).
//
// Supports: the record pages' pager labels ("<<< Previous", "Next >>>"),
// which the pages draw as plain text, each given a control behind it the
// size of its press zone. Does not: change what the screens draw, or take
// presses (the screens' zones do). No backend types.
#pragma once

#include <string_view>
#include <vector>

#include "platform/display_list.h"

namespace corevia::look {

// A rectangle on the canvas, in canvas units.
struct area {
  double x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const area&, const area&) = default;
};

// The pager control's colours: a light secondary-action tint, its edge
// and the lip along its bottom.
inline constexpr colour kControlFill{0xE6, 0xEB, 0xF6};
inline constexpr colour kControlEdge{0x8E, 0x9C, 0xC2};
inline constexpr colour kControlLip{0xB9, 0xC3, 0xDC};
inline constexpr double kControlEdgeWidth = 1.5;
inline constexpr double kControlLipHeight = 3;

// A control drawn under the frame, behind the label it belongs to.
struct control {
  std::string_view label;
  area box;       // lip included
  double radius;  // of the corners
  friend bool operator==(const control&, const control&) = default;
};

// The controls of a frame, in drawing order: drawn before its commands,
// so that everything the screen draws lies on top of them.
std::vector<control> controls(const display_list& frame);

}  // namespace corevia::look
