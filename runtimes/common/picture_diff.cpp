/*
 * Decides how much of an output to redraw for a new command list. compare matches the list against
 * the one record kept, gathers the bounds of what differs and widens them for commands a clip may
 * change. It leaves the kept picture alone, so the baseline moves only when record is called.
 */
#include "runtimes/common/picture_diff.h"

#include "runtimes/common/damage.h"

namespace corevia {

redraw picture_diff::compare(std::vector<placed_command>& next, const layers& over,
                             const canvas_fit& fit, const locator& locate) const {
  const bool same_output = have_picture_ && width_ == fit.width && height_ == fit.height;

  // The commands kept at both ends keep their bounds.
  const std::size_t old_n = same_output ? picture_.size() : 0, new_n = next.size();
  std::size_t head = 0, tail = 0;
  while (head < old_n && head < new_n && next[head].same_as(picture_[head])) ++head;
  // Limited to what `head` left over, so the two runs never claim the same command: from A A to A
  // A A, head is 2 and tail 0.
  while (tail < old_n - head && tail < new_n - head &&
         next[new_n - 1 - tail].same_as(picture_[old_n - 1 - tail]))
    ++tail;
  const bool same_commands = same_output && head == old_n && head == new_n;
  // Done before the early returns, so `next` has been through this matching even when everything
  // is to be redrawn.
  for (std::size_t i = 0; i < new_n; ++i) {
    if (i < head) next[i] = picture_[i];
    else if (i >= new_n - tail) next[i] = picture_[old_n - (new_n - i)];
    else if (old_n == new_n && next[i].same_as(picture_[i])) next[i] = picture_[i];
    else locate(next[i]);
  }

  // `covering_` counts too: when a covering layer goes away, the picture beneath it has to be
  // drawn again.
  if (!same_output || over.covering || covering_) {
    if (same_output && same_commands && !over.changed) return {};
    return {true, {}};
  }

  damage changed;
  if (old_n == new_n) {
    for (std::size_t i = head; i < new_n - tail; ++i) {
      if (next[i].same_as(picture_[i])) continue;
      // Both places are needed, the old one to clear what was there and the new one to draw.
      changed.add(picture_[i].bounds);
      changed.add(next[i].bounds);
    }
  } else {
    for (std::size_t i = head; i < old_n - tail; ++i) changed.add(picture_[i].bounds);
    for (std::size_t i = head; i < new_n - tail; ++i) changed.add(next[i].bounds);
  }
  const pixel_rect canvas = fit.canvas();
  changed.clip(canvas);
  if (changed.empty()) return {};
  // A command that a clip may change is drawn whole: its area joins the
  // change, which may reach further such commands.
  for (bool grown = true; grown;) {
    grown = false;
    for (const placed_command& p : next) {
      if (p.clip_exact) continue;
      const pixel_rect on_canvas = intersect(p.bounds, canvas);
      for (const pixel_rect& r : changed.rects())
        if (overlaps(on_canvas, r) && !contains(r, on_canvas)) {
          // Leaves the walk over the rectangles at once, as add may change them; another pass then
          // looks at every command again.
          changed.add(on_canvas);
          grown = true;
          break;
        }
    }
  }
  // Past this, drawing it all is about as cheap and simpler.
  if (changed.covered() * 10 > area(canvas) * 4) return {true, {}};
  return {false, changed.rects()};
}

void picture_diff::record(std::vector<placed_command> picture, bool covering, const canvas_fit& fit) {
  picture_ = std::move(picture);
  covering_ = covering;
  width_ = fit.width;
  height_ = fit.height;
  have_picture_ = true;
}

}  // namespace corevia
