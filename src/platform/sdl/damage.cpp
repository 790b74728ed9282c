/*
 * Integer rectangle arithmetic, and a list of changed areas that add keeps free of overlaps, so
 * covered can sum areas without counting a pixel twice. The edge at x + w lies outside a
 * rectangle: spans 0 to 10 and 10 to 20 touch but do not overlap.
 */
#include "platform/sdl/damage.h"

#include <algorithm>

namespace corevia::sdl {

bool is_empty(const pixel_rect& r) { return r.w <= 0 || r.h <= 0; }

pixel_rect unite(const pixel_rect& a, const pixel_rect& b) {
  if (is_empty(a)) return b;
  if (is_empty(b)) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

pixel_rect intersect(const pixel_rect& a, const pixel_rect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

bool overlaps(const pixel_rect& a, const pixel_rect& b) { return !is_empty(intersect(a, b)); }

bool contains(const pixel_rect& outer, const pixel_rect& inner) {
  // An empty inner rectangle counts as contained wherever it lies.
  return is_empty(inner) || intersect(outer, inner) == inner;
}

long long area(const pixel_rect& r) {
  return is_empty(r) ? 0 : static_cast<long long>(r.w) * r.h;
}

void damage::add(const pixel_rect& r) {
  if (is_empty(r)) return;
  pixel_rect grown = r;
  // Overlapping rectangles become one, so none is drawn twice; a merge can
  // reach others, hence the rescan.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      if (!overlaps(*it, grown)) continue;
      grown = unite(grown, *it);
      // The erase invalidates the iterator, so the scan has to stop here and start over.
      rects_.erase(it);
      merged = true;
      break;
    }
  }
  rects_.push_back(grown);
  // Past the limit the list collapses to one bounding box, which covers unchanged pixels too but
  // keeps the list short.
  if (rects_.size() > max_) {
    pixel_rect all{};
    for (const pixel_rect& each : rects_) all = unite(all, each);
    rects_.assign(1, all);
  }
}

void damage::clip(const pixel_rect& bounds) {
  for (pixel_rect& r : rects_) r = intersect(r, bounds);
  std::erase_if(rects_, [](const pixel_rect& r) { return is_empty(r); });
}

long long damage::covered() const {
  long long sum = 0;
  for (const pixel_rect& r : rects_) sum += area(r);
  return sum;
}

}  // namespace corevia::sdl
