// Where the 640 x 960 canvas sits in a window: the largest whole-canvas
// scale that fits, centred, with bars on the two sides or above and below.
//
// Supports: any output size, fractional scales, pixel <-> canvas mapping.
// Does not: crop or stretch the canvas; it is always shown whole and square.
// Pure arithmetic, no SDL.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace corevia::sdl {

// A rectangle in output pixels, whole numbers.
struct pixel_rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const pixel_rect&, const pixel_rect&) = default;
};

struct letterbox {
  int width = 0, height = 0;  // the output, in pixels
  double scale = 1;           // output pixels per canvas unit
  double offset_x = 0, offset_y = 0;

  static letterbox fit(int output_width, int output_height);

  // A point of the output (pixels) on the canvas; nothing when it lies in a
  // bar or off the output.
  std::optional<press> to_canvas(double px, double py) const;

  // The output pixel of a canvas point (not rounded).
  double pixel_x(double canvas_x) const { return offset_x + canvas_x * scale; }
  double pixel_y(double canvas_y) const { return offset_y + canvas_y * scale; }

  // Canvas rectangle -> output pixels, each edge rounded by itself so that
  // rectangles sharing an edge on the canvas share it on the output too.
  pixel_rect to_pixels(double x, double y, double w, double h) const;
  // The whole canvas on the output.
  pixel_rect canvas() const { return to_pixels(0, 0, kCanvasWidth, kCanvasHeight); }
};

// Window coordinates (points, as mouse events give them) -> output pixels;
// they differ on high-density screens.
struct window_point {
  double x = 0, y = 0;
};
window_point points_to_pixels(double x, double y, int window_w, int window_h, int output_w,
                              int output_h);

}  // namespace corevia::sdl
