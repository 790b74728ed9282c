// Which parts of an output to draw again when a new picture replaces the
// one it holds, for the window's and the page's painters alike: the
// commands of the last picture are kept with the output pixels each may
// touch, the new ones are matched against them, and the rectangles where
// they differ are what the painter redraws, or everything when that is
// simpler (a new output size, a layer over the whole canvas such as the
// dialog or the interstitial, a change over 40% of the canvas). The
// painter draws; this decides.
//
// Supports: unchanged runs at both ends of the command list keeping their
// bounds, commands whose pixels depend on the clip (scaled copies, the
// placeholder's lines) taken in whole. Does not: draw, measure or place
// anything (the painter's locate does). No SDL, no browser.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/display_list.h"
#include "runtimes/common/layout/geometry.h"
#include "runtimes/common/layout/look.h"

namespace corevia {

// A command of the picture, with the output pixels it may touch.
struct placed_command {
  draw_command cmd;
  canvas_size expected;  // the runtime's own images (banner) know their size
  pixel_rect bounds;
  // Draws the same pixels whatever the clip. Scaled copies and the
  // placeholder's lines may not on the software renderer, so a partial
  // redraw takes them in whole.
  bool clip_exact = true;
  // A control of the look drawn under the frame instead of `cmd`.
  std::optional<look::control> control;
  bool same_as(const placed_command& o) const {
    return cmd == o.cmd && expected.w == o.expected.w && expected.h == o.expected.h &&
           control == o.control;
  }
};

// What to draw for a new picture: everything, or only these rectangles
// (none: nothing changed).
struct redraw {
  bool whole = false;
  std::vector<pixel_rect> rects;
};

class picture_diff {
 public:
  using locator = std::function<void(placed_command&)>;

  // What the runtime draws over the picture, as far as redrawing goes.
  struct layers {
    bool covering = false;  // a layer over the whole canvas (dialog, interstitial)
    bool changed = false;   // the layers differ from those recorded last
  };

  // Compares `next` (under `over`, on the output `fit` describes) with the
  // picture recorded last. Commands it finds there take their bounds from
  // it; `locate` fills in the others'.
  redraw compare(std::vector<placed_command>& next, const layers& over, const canvas_fit& fit,
                 const locator& locate) const;
  // The output now holds this picture, `covering` as compare was told.
  void record(std::vector<placed_command> picture, bool covering, const canvas_fit& fit);
  // The output no longer holds it: the next compare asks for everything.
  void forget() { have_picture_ = false; }

 private:
  bool have_picture_ = false;
  std::vector<placed_command> picture_;
  bool covering_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace corevia
