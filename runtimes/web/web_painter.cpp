/*
 * Turns a frame's commands into fills, texts and pictures on a canvas surface, redrawing less than
 * the whole output when it can. paint() lists the items in drawing order, has the diff compare
 * them with the recorded list, then draws either everything or, inside a clip, the items that
 * touch each changed rectangle. Bounds and drawing go through the same placement helpers, so an
 * item is drawn where it was compared. The list and the ad state are recorded last, for the next
 * call.
 */
#include "runtimes/web/web_painter.h"

#include <algorithm>
#include <cmath>

#include "runtimes/common/house_ads.h"

namespace corevia::web {

namespace {

// The bands beside the canvas are the app's own background.
constexpr rgba kBars{255, 255, 255, 255};
constexpr rgba kCanvas{255, 255, 255, 255};
constexpr rgba kPlaceholder{255, 0, 255, 255};
// The placeholder's size when the image is unknown and nothing is expected.
constexpr double kUnknownWidth = 120, kUnknownHeight = 60;

int ceil_units(int pixel_size, int units) {
  // Whole-number arithmetic: px * units / 2048, rounded up.
  const long long n = static_cast<long long>(pixel_size) * units;
  // Division truncates towards zero, so only a positive product needs the 2047 to round up. Size
  // 16 with 1901 units is 30416; plus 2047, over 2048, it gives 15.
  return static_cast<int>(n >= 0 ? (n + 2047) / 2048 : -((-n) / 2048));
}

}  // namespace

int dejavu_ascent(int pixel_size) { return ceil_units(pixel_size, 1901); }
// The sum is rounded once: size 10 gives 12, while rounding the two parts apart would give 10 + 3
// = 13.
int dejavu_line_skip(int pixel_size) { return ceil_units(pixel_size, 1901 + 483); }

double canvas_surface::line_height(face, int pixel_size) { return dejavu_line_skip(pixel_size); }
double canvas_surface::line_skip(face, int pixel_size) { return dejavu_line_skip(pixel_size); }

void image_book::add(std::string name, int frame, int id, double w, double h) {
  if (frame < 0) return;
  std::vector<entry>& frames = images_[std::move(name)];
  // Frames may come in any order; those skipped over keep default entries until they are added.
  if (frames.size() <= static_cast<std::size_t>(frame)) frames.resize(static_cast<std::size_t>(frame) + 1);
  frames[static_cast<std::size_t>(frame)] = {id, w, h};
}

void image_book::mark_loaded(int id) {
  // Several entries may share an id, so the search goes on after a match.
  for (auto& [name, frames] : images_)
    for (entry& e : frames)
      if (e.id == id) e.loaded = true;
}

std::optional<image_book::entry> image_book::find(std::string_view name, int frame) const {
  const auto it = images_.find(name);
  if (it == images_.end() || it->second.empty()) return std::nullopt;
  const auto n = static_cast<int>(it->second.size());
  // Wraps both ways: with 3 frames, 4 becomes 1 and -1 becomes 2. The second modulo is for
  // negative frames, whose remainder is negative in C++.
  const int wrapped = ((frame % n) + n) % n;
  const entry& e = it->second[static_cast<std::size_t>(wrapped)];
  if (e.id < 0) return std::nullopt;
  return e;
}

namespace {

pixel_rect grown(const pixel_rect& r, int by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

}  // namespace

std::vector<placed_command> web_painter::wanted(const display_list& frame, const ad_overlay& ads) {
  std::vector<placed_command> items;
  const std::vector<look::control> under = look::controls(frame);
  items.reserve(under.size() + frame.commands().size() + 1);
  // List order is drawing order: controls go first, so the frame's own commands land on top of
  // them, and the banner goes last.
  for (const look::control& c : under) items.push_back({{}, {}, {}, true, c});
  for (const draw_command& c : frame.commands()) {
    if (c.what == draw_command::kind::ring)
      items.push_back({{}, {}, {}, true, look::focus_ring(c.ring)});
    else
      items.push_back({c, {}, {}, true, std::nullopt});
  }
  using ad = house_ads;
  if (ads.banner) {
    draw_command banner{draw_command::kind::image, {}, {ad::kBannerImage, 0, ad::kBannerX, ad::kBannerY}};
    items.push_back({std::move(banner), {ad::kBannerWidth, ad::kBannerHeight}, {}, true, std::nullopt});
  }
  return items;
}

// The browser draws every command clipped exactly, so none is taken whole.
void web_painter::locate(placed_command& p, const canvas_fit& fit) {
  if (p.control) {
    const canvas_box& b = p.control->box;
    // One pixel more on each side covers the edges that blend into their neighbours.
    p.bounds = grown(fit.to_pixels(b.x, b.y, b.w, b.h), 1);
  } else if (p.cmd.what == draw_command::kind::text) {
    p.bounds = text_bounds(p.cmd.text, fit);
  } else {
    // Without an id a placeholder is drawn, and its margin equals the stroke thickness in
    // placeholder(), since the diagonals' squares can overrun the rectangle by nearly that much.
    const auto [id, dest] = place_image(p, fit);
    // Resampled edges and the placeholder's strokes reach a little past.
    p.bounds = grown(dest, id ? 1 : std::max(2, fit.pixels(3)));
  }
}

std::vector<pixel_rect> web_painter::paint(const display_list& frame, const ad_overlay& ads, int width,
                                           int height) {
  const canvas_fit fit = canvas_fit::fit(width, height);
  std::vector<placed_command> next = wanted(frame, ads);
  // The second flag is set when the ads differ from those of the last paint, which the item list
  // alone would not show for the interstitial.
  const picture_diff::layers layers{ads.interstitial, !(ads == recorded_ads_)};
  const redraw plan = diff_.compare(next, layers, fit, [&](placed_command& p) { locate(p, fit); });
  const pixel_rect canvas = fit.canvas();

  surface_.begin(width, height);
  if (plan.whole) {
    surface_.fill({0, 0, width, height}, kBars);
    paint_all(next, fit);
    if (ads.interstitial) {
      // The canvas is filled again to hide the frame just drawn, and the clip keeps the centred
      // picture off the bars.
      surface_.clip(canvas);
      surface_.fill(canvas, kCanvas);
      using ad = house_ads;
      draw({{draw_command::kind::image, {}, {ad::kInterstitialImage, 0, kCanvasWidth / 2, kCanvasHeight / 2}},
            {kCanvasWidth, kCanvasHeight}, {}, true, std::nullopt},
           fit);
      surface_.unclip();
    }
  } else {
    for (const pixel_rect& r : plan.rects) {
      surface_.clip(r);
      // The fill wipes unchanged items too, so each one that touches the rectangle is drawn again
      // in list order. The clip keeps those that reach outside it from blending twice over pixels
      // that were not wiped.
      surface_.fill(r, kCanvas);
      for (const placed_command& p : next)
        if (overlaps(p.bounds, r)) draw(p, fit);
      surface_.unclip();
    }
  }
  surface_.end();
  // The list is moved away here, so this must come after the last draw.
  diff_.record(std::move(next), layers.covering, fit);
  recorded_ads_ = ads;
  if (plan.whole) return {{0, 0, width, height}};
  return plan.rects;
}

void web_painter::paint_all(const std::vector<placed_command>& items, const canvas_fit& fit) {
  const pixel_rect canvas = fit.canvas();
  surface_.fill(canvas, kCanvas);
  // Items that run over the canvas edge are cut here and leave the bars clean.
  surface_.clip(canvas);
  for (const placed_command& p : items) draw(p, fit);
  surface_.unclip();
}

void web_painter::draw(const placed_command& p, const canvas_fit& fit) {
  if (p.control) {
    draw_control(*p.control, fit);
    return;
  }
  if (p.cmd.what == draw_command::kind::text) {
    draw_text(p.cmd.text, fit);
    return;
  }
  const auto [id, dest] = place_image(p, fit);
  if (id) surface_.image(*id, dest);
  else placeholder(dest, fit);
}

void web_painter::draw_control(const look::control& c, const canvas_fit& fit) {
  // As the desktop draws it: the edge, and the fill inside it.
  const auto rounded = [&](const canvas_box& b, double radius, colour k) {
    const pixel_rect r = fit.to_pixels(b.x, b.y, b.w, b.h);
    // Nothing is left to fill when, for example, a box is thinner than its two edges.
    if (r.w <= 0 || r.h <= 0) return;
    // Capped at half the shorter side so that opposite corners cannot overlap: a 20 x 10 box
    // asking for 8 gets 5.
    const int rad = std::min({fit.pixels(radius), r.w / 2, r.h / 2});
    surface_.fill_rounded(r, rad, {k.r, k.g, k.b, 255});
  };
  const canvas_box& b = c.box;
  if (c.ring) {
    // The ring is two nested outlines with square corners; the inner one starts where the outer
    // one's width ends.
    for (const canvas_box& band : look::outline(b, look::kRingOuterWidth)) rounded(band, 0, look::kRingOuter);
    const double in = look::kRingOuterWidth;
    for (const canvas_box& band :
         look::outline({b.x + in, b.y + in, b.w - 2 * in, b.h - 2 * in}, look::kRingInnerWidth))
      rounded(band, 0, look::kRingInner);
    return;
  }
  const double edge = look::kControlEdgeWidth;
  rounded(b, c.radius, look::kControlEdge);
  // Drawn over the edge colour, so that only a border remains visible. Taking the edge width off
  // the radius keeps both curves around the same centre.
  rounded({b.x + edge, b.y + edge, b.w - 2 * edge, b.h - 2 * edge}, c.radius - edge, look::kControlFill);
}

void web_painter::draw_text(const text_command& t, const canvas_fit& fit) {
  const placed_text placed = place_text(surface_, t, fit);
  const int ascent = dejavu_ascent(placed.pixel_size);
  for (const placed_text::line& line : placed.lines) {
    if (line.text.empty()) continue;
    // A line's y is its top while the surface wants the baseline: at size 16, top 100 becomes
    // baseline 115.
    surface_.text(placed.f, placed.pixel_size, t.ink, line.x, line.y + ascent, line.text);
  }
}

pixel_rect web_painter::text_bounds(const text_command& t, const canvas_fit& fit) {
  const placed_text placed = place_text(surface_, t, fit);
  const int skip = dejavu_line_skip(placed.pixel_size);
  // Anti-aliased edges and overhanging glyphs: a few pixels of margin.
  const int margin = 2 + placed.pixel_size / 8;
  pixel_rect all{};
  for (const placed_text::line& line : placed.lines) {
    // Skipped as in draw_text, so blank lines add no area to redraw.
    if (line.text.empty()) continue;
    const int w = static_cast<int>(std::ceil(line.width));
    all = unite(all, grown({line.x, line.y, w, skip}, margin));
  }
  return all;
}

std::pair<std::optional<int>, pixel_rect> web_painter::place_image(const placed_command& p, const canvas_fit& fit) const {
  const image_command& i = p.cmd.image;
  const std::optional<image_book::entry> e = images_.find(i.name, i.frame);
  if (!e) {
    // An unknown picture takes the expected size if there is one, each side falling back on its
    // own, and is centred on the same point.
    const double w = p.expected.w > 0 ? p.expected.w : kUnknownWidth;
    const double h = p.expected.h > 0 ? p.expected.h : kUnknownHeight;
    return {std::nullopt, fit.to_pixels(i.x - w / 2, i.y - h / 2, w, h)};
  }
  // As the SDL painter places a picture rasterised at the output's size:
  // whole pixels of its own size, centred on the point.
  const int w = fit.pixels(e->w), h = fit.pixels(e->h);
  // The size is rounded before the position, so it does not vary with where the picture stands. A
  // centre at pixel 100 with width 31 gives 84.5, which lround takes to 85.
  return {e->id, {static_cast<int>(std::lround(fit.pixel_x(i.x) - w / 2.0)),
                  static_cast<int>(std::lround(fit.pixel_y(i.y) - h / 2.0)), w, h}};
}

void web_painter::placeholder(const pixel_rect& r, const canvas_fit& fit) {
  // A frame and the two diagonals, as the desktop draws it.
  const int t = std::max(2, fit.pixels(3));
  surface_.fill({r.x, r.y, r.w, t}, kPlaceholder);
  surface_.fill({r.x, r.y + r.h - t, r.w, t}, kPlaceholder);
  surface_.fill({r.x, r.y, t, r.h}, kPlaceholder);
  surface_.fill({r.x + r.w - t, r.y, t, r.h}, kPlaceholder);
  // Stepping along the longer side leaves no gaps: each square is t wide and the next starts about
  // half of that further on. An empty rectangle gives 0 steps, so the loop and its divisions are
  // not reached.
  const int steps = std::max(r.w, r.h);
  for (int i = 0; i < steps; i += std::max(1, t / 2)) {
    const int px = r.x + i * r.w / steps, py = r.y + i * r.h / steps;
    surface_.fill({px, py - t / 2, t, t}, kPlaceholder);
    // The same point mirrored top to bottom: in a height of 60, an offset of 30 becomes 29.
    surface_.fill({px, r.y + r.h - 1 - (py - r.y) - t / 2, t, t}, kPlaceholder);
  }
}

}  // namespace corevia::web
