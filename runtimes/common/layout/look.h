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
#include "runtimes/common/layout/geometry.h"

namespace corevia::look {

// The pager control's colours: a light tint of the secondary actions'
// navy, and its edge. Light, so that the black labels on it read at 15:1
// and a neighbouring row that grazes its edge stays readable.
inline constexpr colour kControlFill{0xE6, 0xEB, 0xF6};
inline constexpr colour kControlEdge{0xA9, 0xB5, 0xD1};
inline constexpr double kControlEdgeWidth = 1.5;

// The keyboard's focus ring: a dark band outside a white one, so it reads
// at over 3:1 on the white canvas and on the buttons' colours alike.
inline constexpr colour kRingOuter{0x0B, 0x10, 0x20};
inline constexpr colour kRingInner{0xFF, 0xFF, 0xFF};
inline constexpr double kRingOuterWidth = 4;
inline constexpr double kRingInnerWidth = 2;

// A control drawn under the frame, behind the label it belongs to; or,
// with `ring`, the focus ring drawn where the frame puts it.
struct control {
  std::string_view label;
  canvas_box box;
  double radius;   // of the corners
  bool ring = false;
  friend bool operator==(const control& a, const control& b) {
    return a.label == b.label && a.box.x == b.box.x && a.box.y == b.box.y && a.box.w == b.box.w &&
           a.box.h == b.box.h && a.radius == b.radius && a.ring == b.ring;
  }
};

// The focus ring a frame's ring command asks for.
control focus_ring(const ring_command& r);

// The four bands of an outline `width` thick just inside `b`.
std::vector<canvas_box> outline(const canvas_box& b, double width);

// The controls of a frame, in drawing order: drawn before its commands,
// so that everything the screen draws lies on top of them.
std::vector<control> controls(const display_list& frame);

}  // namespace corevia::look
