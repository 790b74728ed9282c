/*
 * Fits the canvas into an output and converts between output pixels and canvas units. The smaller
 * of the two ratios wins: 1280 x 960 gives min(2, 1) = 1, and the spare 640 pixels become bars of
 * 320 on the left and right.
 */
#include "platform/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace corevia::sdl {

letterbox letterbox::fit(int output_width, int output_height) {
  letterbox b;
  b.width = std::max(output_width, 0);
  b.height = std::max(output_height, 0);
  b.scale = std::min(b.width / kCanvasWidth, b.height / kCanvasHeight);
  // A zero-sized output ends with scale 0, which to_canvas tests before it divides.
  if (!(b.scale > 0)) b.scale = 0;
  b.offset_x = (b.width - kCanvasWidth * b.scale) / 2;
  b.offset_y = (b.height - kCanvasHeight * b.scale) / 2;
  return b;
}

std::optional<press> letterbox::to_canvas(double px, double py) const {
  if (!(scale > 0)) return std::nullopt;
  const double x = (px - offset_x) / scale;
  const double y = (py - offset_y) / scale;
  if (!(x >= 0 && x < kCanvasWidth && y >= 0 && y < kCanvasHeight)) return std::nullopt;
  return press{x, y};
}

pixel_rect letterbox::to_pixels(double x, double y, double w, double h) const {
  // Width and height come from the rounded edges, never from rounding w and h themselves.
  const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
  const int left = round(pixel_x(x)), top = round(pixel_y(y));
  const int right = round(pixel_x(x + w)), bottom = round(pixel_y(y + h));
  return {left, top, right - left, bottom - top};
}

window_point points_to_pixels(double x, double y, int window_w, int window_h, int output_w,
                              int output_h) {
  const double sx = window_w > 0 ? static_cast<double>(output_w) / window_w : 1;
  const double sy = window_h > 0 ? static_cast<double>(output_h) / window_h : 1;
  return {x * sx, y * sy};
}

}  // namespace corevia::sdl
