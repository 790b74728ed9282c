/*
 * Paints a finished display list onto a browser surface and keeps the book of images it draws
 * from. paint fits the canvas into the output, fills the bars and the canvas, clips to the canvas,
 * then replays the commands in order before the ads. Images go through image_book::find, and a
 * name or frame it cannot supply becomes a framed placeholder. Text goes through place_text, with
 * line metrics computed here in whole numbers.
 */
#include "platform/web/web_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/ad_layer.h"

namespace corevia::web {

namespace {

constexpr rgba kBars{32, 33, 36, 255};
constexpr rgba kCanvas{255, 255, 255, 255};
constexpr rgba kPlaceholder{255, 0, 255, 255};
// The placeholder's size when the image is unknown and nothing is expected.
constexpr double kUnknownWidth = 120, kUnknownHeight = 60;

int ceil_units(int pixel_size, int units) {
  // Whole-number arithmetic: px * units / 2048, rounded up.
  const long long n = static_cast<long long>(pixel_size) * units;
  // Division truncates toward zero, so only positive values need the 2047 added. 16 px * 1901 =
  // 30416 gives 15 (14.85 rounded up); n = -3000 gives -1.
  return static_cast<int>(n >= 0 ? (n + 2047) / 2048 : -((-n) / 2048));
}

}  // namespace

int dejavu_ascent(int pixel_size) { return ceil_units(pixel_size, 1901); }
// Ascent and descent are summed before the single rounding: at 16 px, 38144 / 2048 = 18.6 gives
// 19.
int dejavu_line_skip(int pixel_size) { return ceil_units(pixel_size, 1901 + 483); }

double canvas_surface::line_height(face, int pixel_size) { return dejavu_line_skip(pixel_size); }
double canvas_surface::line_skip(face, int pixel_size) { return dejavu_line_skip(pixel_size); }

void image_book::add(std::string name, int frame, int id, double w, double h) {
  if (frame < 0) return;
  std::vector<entry>& frames = images_[std::move(name)];
  // Frames may arrive in any order; the list grows to reach the highest index and never shrinks.
  if (frames.size() <= static_cast<std::size_t>(frame)) frames.resize(static_cast<std::size_t>(frame) + 1);
  // Adding the same name and frame again replaces the whole entry, its loaded flag included.
  frames[static_cast<std::size_t>(frame)] = {id, w, h};
}

void image_book::mark_loaded(int id) {
  for (auto& [name, frames] : images_)
    for (entry& e : frames)
      if (e.id == id) e.loaded = true;
}

std::optional<image_book::entry> image_book::find(std::string_view name, int frame) const {
  const auto it = images_.find(name);
  if (it == images_.end() || it->second.empty()) return std::nullopt;
  const auto n = static_cast<int>(it->second.size());
  // Wraps both ways, since % keeps the sign of a negative frame: with 4 frames, 5 gives 1 and -1
  // gives 3.
  const int wrapped = ((frame % n) + n) % n;
  const entry& e = it->second[static_cast<std::size_t>(wrapped)];
  if (e.id < 0) return std::nullopt;
  return e;
}

void web_painter::paint(const display_list& frame, const ad_overlay& ads, int width, int height) {
  const canvas_fit fit = canvas_fit::fit(width, height);
  surface_.begin(width, height);
  surface_.fill({0, 0, width, height}, kBars);
  const pixel_rect canvas = fit.canvas();
  surface_.fill(canvas, kCanvas);
  // The clip follows the bar fill, which covers the whole output and would otherwise be cut off.
  surface_.clip(canvas);
  for (const draw_command& c : frame.commands()) {
    if (c.what == draw_command::kind::text)
      draw_text(c.text, fit);
    else
      draw_image(c.image.name, c.image.frame, c.image.x, c.image.y, fit);
  }
  using ad = sdl::ad_layer;
  if (ads.banner)
    draw_image(ad::kBannerImage, 0, ad::kBannerX, ad::kBannerY, fit, ad::kBannerWidth, ad::kBannerHeight);
  // Comes last because its white fill hides the commands and the banner already painted.
  if (ads.interstitial) {
    surface_.fill(canvas, kCanvas);
    draw_image(ad::kInterstitialImage, 0, kCanvasWidth / 2, kCanvasHeight / 2, fit, kCanvasWidth,
               kCanvasHeight);
  }
  surface_.end();
}

void web_painter::draw_text(const text_command& t, const canvas_fit& fit) {
  const placed_text placed = place_text(surface_, t, fit);
  const int ascent = dejavu_ascent(placed.pixel_size);
  for (const placed_text::line& line : placed.lines) {
    // Each line carries its own y, so skipping an empty one does not move those after it.
    if (line.text.empty()) continue;
    surface_.text(placed.f, placed.pixel_size, t.ink, line.x, line.y + ascent, line.text);
  }
}

void web_painter::draw_image(std::string_view name, int frame, double x, double y,
                             const canvas_fit& fit, double expected_w, double expected_h) {
  const std::optional<image_book::entry> e = images_.find(name, frame);
  if (!e) {
    // The expected size only shapes the placeholder; a known image uses its own size.
    const double w = expected_w > 0 ? expected_w : kUnknownWidth;
    const double h = expected_h > 0 ? expected_h : kUnknownHeight;
    placeholder(fit.to_pixels(x - w / 2, y - h / 2, w, h), fit);
    return;
  }
  // As the SDL painter places a picture rasterised at the output's size:
  // whole pixels of its own size, centred on the point.
  const int w = fit.pixels(e->w), h = fit.pixels(e->h);
  // Half the size is subtracted before rounding: centre 100 with width 25 gives 87.5, so the left
  // edge is 88.
  const pixel_rect dest{static_cast<int>(std::lround(fit.pixel_x(x) - w / 2.0)),
                        static_cast<int>(std::lround(fit.pixel_y(y) - h / 2.0)), w, h};
  surface_.image(e->id, dest);
}

void web_painter::placeholder(const pixel_rect& r, const canvas_fit& fit) {
  // A frame and the two diagonals, as the desktop draws it.
  const int t = std::max(2, fit.pixels(3));
  surface_.fill({r.x, r.y, r.w, t}, kPlaceholder);
  surface_.fill({r.x, r.y + r.h - t, r.w, t}, kPlaceholder);
  surface_.fill({r.x, r.y, t, r.h}, kPlaceholder);
  surface_.fill({r.x + r.w - t, r.y, t, r.h}, kPlaceholder);
  const int steps = std::max(r.w, r.h);
  // Steps of half the thickness make the squares overlap into unbroken lines. With an empty
  // rectangle steps is 0, so the loop, and its division by steps, never runs.
  for (int i = 0; i < steps; i += std::max(1, t / 2)) {
    const int px = r.x + i * r.w / steps, py = r.y + i * r.h / steps;
    surface_.fill({px, py - t / 2, t, t}, kPlaceholder);
    // Mirrors py top to bottom for the second diagonal: an offset of 0 becomes r.h - 1.
    surface_.fill({px, r.y + r.h - 1 - (py - r.y) - t / 2, t, t}, kPlaceholder);
  }
}

}  // namespace corevia::web
