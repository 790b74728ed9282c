#include "runtimes/common/layout/look.h"

#include <algorithm>

namespace corevia::look {

namespace {

// A pager label as the record pages draw it, and the control behind it.
// The boxes follow the pages' zones to within 4 units (page 1: 600 < y <
// 699 across the width; pages 2 and 3: 645 < y < 699, split at x = 370;
// page 4: the previous zone alone, 645 < y < 675), reaching to the
// content's width on the open sides. They start 4 units inside the zone's
// top where the tenth log row (ink down to y 651) lies above it, so the
// row grazes the edge instead of running into the control. Page 4 is told
// from pages 2 and 3 by having no "Next".
struct pager_rule {
  std::string_view label;
  double x, y;       // where the page draws the label
  bool needs_next;   // only when the frame also draws "Next >>>" at y 660
  bool without_next; // only when it does not
  canvas_box box;
};

constexpr std::string_view kPrevious = "<<< Previous";
constexpr std::string_view kNext = "Next >>>";

constexpr pager_rule kPagers[] = {
    {kNext, 510, 630, false, false, {92, 597, 540, 102}},
    {kNext, 510, 660, false, false, {372, 649, 260, 49}},
    {kPrevious, 230, 660, true, false, {92, 649, 276, 49}},
    {kPrevious, 230, 660, false, true, {92, 649, 276, 30}},
};

bool is_text(const draw_command& c, std::string_view text, double x, double y) {
  return c.what == draw_command::kind::text && c.text.text == text && c.text.x == x && c.text.y == y &&
         c.text.slot == font_slot::body && c.text.align == text_align::center;
}

}  // namespace

control focus_ring(const ring_command& r) {
  return {"", {r.left, r.top, r.right - r.left, r.bottom - r.top}, 0, true};
}

std::vector<canvas_box> outline(const canvas_box& b, double width) {
  const double w = std::min({width, b.w / 2, b.h / 2});
  if (!(w > 0)) return {};
  return {{b.x, b.y, b.w, w},
          {b.x, b.y + b.h - w, b.w, w},
          {b.x, b.y + w, w, b.h - 2 * w},
          {b.x + b.w - w, b.y + w, w, b.h - 2 * w}};
}

std::vector<control> controls(const display_list& frame) {
  std::vector<control> out;
  const auto& commands = frame.commands();
  const auto has = [&](std::string_view text, double x, double y) {
    return std::any_of(commands.begin(), commands.end(),
                       [&](const draw_command& c) { return is_text(c, text, x, y); });
  };
  const bool next_beside = has(kNext, 510, 660);
  for (const pager_rule& r : kPagers) {
    if (!has(r.label, r.x, r.y)) continue;
    if ((r.needs_next && !next_beside) || (r.without_next && next_beside)) continue;
    out.push_back({r.label, r.box, std::min(r.box.h * 0.38, 20.0)});
  }
  return out;
}

}  // namespace corevia::look
