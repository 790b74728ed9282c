/*
 * Does whole-pixel rectangle arithmetic and places the canvas on an output. canvas_fit::fit
 * settles one scale and two offsets, which to_pixels and pixels then use to turn canvas lengths
 * into whole pixels. overlaps and contains both rest on intersect, which answers with the zero
 * rectangle when nothing is shared.
 */
#include "runtimes/common/layout/geometry.h"

#include <algorithm>
#include <cmath>

namespace corevia {

bool is_empty(const pixel_rect& r) { return r.w <= 0 || r.h <= 0; }

pixel_rect unite(const pixel_rect& a, const pixel_rect& b) {
  // Returned early so that the position of an empty rectangle cannot stretch the union.
  if (is_empty(a)) return b;
  if (is_empty(b)) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

pixel_rect intersect(const pixel_rect& a, const pixel_rect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  // Touching edges share nothing: {0,0,10,10} and {10,0,5,5} give left = right = 10.
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

bool overlaps(const pixel_rect& a, const pixel_rect& b) { return !is_empty(intersect(a, b)); }

bool contains(const pixel_rect& outer, const pixel_rect& inner) {
  return is_empty(inner) || intersect(outer, inner) == inner;
}

long long area(const pixel_rect& r) {
  return is_empty(r) ? 0 : static_cast<long long>(r.w) * r.h;
}

canvas_fit canvas_fit::fit(int output_width, int output_height) {
  canvas_fit b;
  b.width = std::max(output_width, 0);
  b.height = std::max(output_height, 0);
  // 1280 x 960 gives min(2, 1) = 1, so offset_x is (1280 - 640) / 2 = 320 and offset_y 0.
  b.scale = std::min(b.width / kCanvasWidth, b.height / kCanvasHeight);
  if (!(b.scale > 0)) b.scale = 0;
  b.offset_x = (b.width - kCanvasWidth * b.scale) / 2;
  b.offset_y = (b.height - kCanvasHeight * b.scale) / 2;
  return b;
}

pixel_rect canvas_fit::to_pixels(double x, double y, double w, double h) const {
  const auto round = [](double v) { return static_cast<int>(std::lround(v)); };
  const int left = round(pixel_x(x)), top = round(pixel_y(y));
  const int right = round(pixel_x(x + w)), bottom = round(pixel_y(y + h));
  return {left, top, right - left, bottom - top};
}

int canvas_fit::pixels(double canvas_length) const {
  return std::max(1, static_cast<int>(std::lround(canvas_length * scale)));
}

}  // namespace corevia
