/*
 * Fits the canvas whole into an output of any size, with one scale for both axes and the spare
 * space split evenly. An output of 1280 x 960 gives scale min(2, 1) = 1 and offset_x (1280 - 640)
 * / 2 = 320.
 */
#include "platform/layout/geometry.h"

#include <algorithm>
#include <cmath>

namespace corevia {

canvas_fit canvas_fit::fit(int output_width, int output_height) {
  canvas_fit b;
  b.width = std::max(output_width, 0);
  b.height = std::max(output_height, 0);
  b.scale = std::min(b.width / kCanvasWidth, b.height / kCanvasHeight);
  if (!(b.scale > 0)) b.scale = 0;
  b.offset_x = (b.width - kCanvasWidth * b.scale) / 2;
  b.offset_y = (b.height - kCanvasHeight * b.scale) / 2;
  return b;
}

pixel_rect canvas_fit::to_pixels(double x, double y, double w, double h) const {
  const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
  // Edges are rounded, not sizes, so boxes that share an edge meet without gap or overlap.
  const int left = round(pixel_x(x)), top = round(pixel_y(y));
  const int right = round(pixel_x(x + w)), bottom = round(pixel_y(y + h));
  return {left, top, right - left, bottom - top};
}

int canvas_fit::pixels(double canvas_length) const {
  return std::max(1, static_cast<int>(std::lround(canvas_length * scale)));
}

}  // namespace corevia
