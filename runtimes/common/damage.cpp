#include "runtimes/common/damage.h"

#include <algorithm>

namespace corevia {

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
      rects_.erase(it);
      merged = true;
      break;
    }
  }
  rects_.push_back(grown);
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

}  // namespace corevia
