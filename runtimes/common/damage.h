// The parts of the output that changed between two pictures, as a few
// rectangles in output pixels, so that only they are drawn again.
//
// Supports: adding rectangles (empty ones are ignored), merging those that
// overlap or touch, a cap on the count (beyond it, one bounding box),
// clipping to an area, the covered area. Does not: find the smallest
// cover; merged rectangles may take in pixels that did not change.
// Pure arithmetic, no SDL.
#pragma once

#include <cstddef>
#include <vector>

#include "runtimes/common/layout/geometry.h"

namespace corevia {

class damage {
 public:
  explicit damage(std::size_t max_rects = 8) : max_(max_rects ? max_rects : 1) {}

  void add(const pixel_rect& r);
  // Drops what lies outside `bounds`.
  void clip(const pixel_rect& bounds);
  const std::vector<pixel_rect>& rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  // Pixels covered (the rectangles never overlap once added).
  long long covered() const;

 private:
  std::size_t max_;
  std::vector<pixel_rect> rects_;
};

}  // namespace corevia
