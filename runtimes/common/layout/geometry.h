// Rectangles on the canvas and on an output, and where the 640 x 960
// canvas sits on an output: the largest whole-canvas scale that fits,
// centred, with bars on the two sides or above and below. Shared by every
// backend, so they all place the canvas alike.
//
// Supports: any output size, fractional scales, canvas -> output mapping,
// whole-pixel sizes for fonts and strokes, the union, intersection and area
// of output rectangles. Does not: map output points back
// to the canvas (the backend's letterbox does, as presses), crop or stretch
// the canvas. Pure arithmetic, no backend headers.
#pragma once

#include "platform/display_list.h"

namespace corevia {

// A size in canvas units (an image's nominal size).
struct canvas_size {
  double w = 0, h = 0;
  friend bool operator==(const canvas_size&, const canvas_size&) = default;
};

// A rectangle in canvas units.
struct canvas_box {
  double x = 0, y = 0, w = 0, h = 0;
  bool contains(double px, double py) const {
    return px >= x && px < x + w && py >= y && py < y + h;
  }
};

// A rectangle in output pixels, whole numbers.
struct pixel_rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const pixel_rect&, const pixel_rect&) = default;
};

bool is_empty(const pixel_rect& r);
// The smallest rectangle holding both; an empty one adds nothing.
pixel_rect unite(const pixel_rect& a, const pixel_rect& b);
// The common part; empty (w or h 0) when none.
pixel_rect intersect(const pixel_rect& a, const pixel_rect& b);
bool overlaps(const pixel_rect& a, const pixel_rect& b);
// Whether `inner` lies in `outer` (an empty one lies anywhere).
bool contains(const pixel_rect& outer, const pixel_rect& inner);
long long area(const pixel_rect& r);

struct canvas_fit {
  int width = 0, height = 0;  // the output, in pixels
  double scale = 1;           // output pixels per canvas unit
  double offset_x = 0, offset_y = 0;

  static canvas_fit fit(int output_width, int output_height);

  // The output pixel of a canvas point (not rounded).
  double pixel_x(double canvas_x) const { return offset_x + canvas_x * scale; }
  double pixel_y(double canvas_y) const { return offset_y + canvas_y * scale; }

  // Canvas rectangle -> output pixels, each edge rounded by itself so that
  // rectangles sharing an edge on the canvas share it on the output too.
  pixel_rect to_pixels(double x, double y, double w, double h) const;
  // The whole canvas on the output.
  pixel_rect canvas() const { return to_pixels(0, 0, kCanvasWidth, kCanvasHeight); }
  // A length in canvas units as whole output pixels, at least 1: font
  // sizes are chosen this way, so text is rasterised at the output's size.
  int pixels(double canvas_length) const;
};

}  // namespace corevia
