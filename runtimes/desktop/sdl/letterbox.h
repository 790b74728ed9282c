// Where the 640 x 960 canvas sits in a window (the shared canvas_fit: the
// largest whole-canvas scale that fits, centred, with bars), and which
// canvas point a press on the window lands on.
//
// Supports: any output size, fractional scales, pixel <-> canvas mapping.
// Does not: crop or stretch the canvas; it is always shown whole and square.
// Pure arithmetic, no SDL.
#pragma once

#include <optional>

#include "runtimes/common/layout/geometry.h"
#include "platform/platform.h"

namespace corevia::sdl {

struct letterbox : canvas_fit {
  static letterbox fit(int output_width, int output_height) {
    return {canvas_fit::fit(output_width, output_height)};
  }

  // A point of the output (pixels) on the canvas; nothing when it lies in a
  // bar or off the output (runtimes/common/canvas_press.h, as on the page).
  std::optional<press> to_canvas(double px, double py) const;
};

// Window coordinates (points, as mouse events give them) -> output pixels;
// they differ on high-density screens.
struct window_point {
  double x = 0, y = 0;
};
window_point points_to_pixels(double x, double y, int window_w, int window_h, int output_w,
                              int output_h);

}  // namespace corevia::sdl
