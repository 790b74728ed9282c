#include "runtimes/desktop/sdl/painter.h"

#include "runtimes/desktop/sdl/ad_painter.h"
#include "runtimes/common/damage.h"
#include "runtimes/desktop/sdl/dialog_painter.h"

namespace corevia::sdl {

namespace {

constexpr SDL_Color kBars{32, 33, 36, 255};
constexpr SDL_Color kCanvas{255, 255, 255, 255};

}  // namespace

painter::painter(SDL_Renderer* renderer, const std::filesystem::path& asset_folder)
    : renderer_(renderer),
      box_(letterbox::fit(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight))),
      images_(renderer, asset_folder / "images"),
      text_(renderer),
      shapes_(renderer) {}

painter::~painter() = default;

void painter::forget_textures() {
  images_.clear();
  text_.clear();
  shapes_.clear();
}

bool painter::image_loads(std::string_view name, int frame) {
  return images_.loads(name, frame, box_);
}

void painter::copy(SDL_Texture* texture, const pixel_rect& d) {
  const SDL_Rect dest{d.x, d.y, d.w, d.h};
  SDL_RenderCopy(renderer_, texture, nullptr, &dest);
}

void painter::fill(const canvas_box& b, SDL_Color c) {
  fill_rect(renderer_, box_.to_pixels(b.x, b.y, b.w, b.h), c);
}

void painter::fill_rounded(const canvas_box& b, double radius, SDL_Color c) {
  shapes_.fill(box_.to_pixels(b.x, b.y, b.w, b.h), box_.pixels(radius), c);
}

void painter::draw_line(face f, double size, colour ink, std::string_view line, double x,
                        double y, bool centred) {
  const int px = box_.pixels(size);
  const rendered_line* e = text_.line(f, px, ink, line);
  if (!e) return;
  const placed_text::line at = place_line(line, text_.line_width(f, px, line),
                                          box_.pixel_x(x), box_.pixel_y(y), centred);
  copy(e->texture.get(), {at.x, at.y, e->w, e->h});
}

void painter::draw_image(std::string_view name, int frame, double x, double y,
                         canvas_size expected) {
  const image_spot spot = images_.place(name, frame, x, y, expected, box_);
  if (!spot.texture) {
    draw_placeholder(renderer_, spot.dest, placeholder_thickness(box_));
    return;
  }
  copy(spot.texture, spot.dest);
}

template <typename Fn>
void painter::each_line(const text_command& t, Fn fn) {
  const placed_text placed = place_text(text_, t, box_);
  for (const placed_text::line& l : placed.lines) {
    const rendered_line* e = text_.line(placed.f, placed.pixel_size, t.ink, l.text);
    if (e) fn(*e, pixel_rect{l.x, l.y, e->w, e->h});
  }
}

std::vector<placed_command> painter::wanted(const display_list& frame,
                                            const std::vector<look::control>& under,
                                            const overlay& over) const {
  std::vector<placed_command> items;
  items.reserve(under.size() + frame.commands().size() + 1);
  for (const look::control& c : under) items.push_back({{}, {}, {}, true, c});
  for (const corevia::draw_command& cmd : frame.commands()) {
    if (cmd.what == draw_command::kind::ring)
      items.push_back({{}, {}, {}, true, look::focus_ring(cmd.ring)});
    else
      items.push_back({cmd, {}, {}, true, {}});
  }
  if (over.banner) items.push_back(banner_command());
  return items;
}

void painter::locate(placed_command& p) {
  if (p.control) {
    const canvas_box& b = p.control->box;
    p.bounds = box_.to_pixels(b.x, b.y, b.w, b.h);
    p.clip_exact = true;
    return;
  }
  if (p.cmd.what == draw_command::kind::text) {
    pixel_rect all{};
    each_line(p.cmd.text, [&](const rendered_line&, const pixel_rect& d) { all = unite(all, d); });
    p.bounds = all;
    p.clip_exact = true;
    return;
  }
  const image_command& i = p.cmd.image;
  const image_spot spot = images_.place(i.name, i.frame, i.x, i.y, p.expected, box_);
  p.bounds = spot.dest;
  p.clip_exact = spot.texture && !spot.scaled;
  if (!spot.texture) {
    // The diagonals reach half a stroke beyond the box.
    const int t = placeholder_thickness(box_);
    p.bounds = {spot.dest.x - t, spot.dest.y - t, spot.dest.w + 2 * t, spot.dest.h + 2 * t};
  }
}

void painter::draw_control(const look::control& c) {
  // The edge, and the fill inside it.
  const canvas_box& b = c.box;
  const double edge = look::kControlEdgeWidth;
  const auto sdl = [](colour k) { return SDL_Color{k.r, k.g, k.b, 255}; };
  if (c.ring) {
    for (const canvas_box& band : look::outline(b, look::kRingOuterWidth))
      fill_rounded(band, 0, sdl(look::kRingOuter));
    const double in = look::kRingOuterWidth;
    for (const canvas_box& band :
         look::outline({b.x + in, b.y + in, b.w - 2 * in, b.h - 2 * in}, look::kRingInnerWidth))
      fill_rounded(band, 0, sdl(look::kRingInner));
    return;
  }
  fill_rounded(b, c.radius, sdl(look::kControlEdge));
  fill_rounded({b.x + edge, b.y + edge, b.w - 2 * edge, b.h - 2 * edge}, c.radius - edge,
               sdl(look::kControlFill));
}

void painter::draw_placed(const placed_command& p) {
  if (p.control)
    draw_control(*p.control);
  else if (p.cmd.what == draw_command::kind::text)
    each_line(p.cmd.text, [&](const rendered_line& e, const pixel_rect& d) { copy(e.texture.get(), d); });
  else
    draw_image(p.cmd.image.name, p.cmd.image.frame, p.cmd.image.x, p.cmd.image.y, p.expected);
}

void painter::draw_all(const std::vector<placed_command>& items, const overlay& over) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
  SDL_RenderClear(renderer_);
  const pixel_rect c = box_.canvas();
  const SDL_Rect canvas{c.x, c.y, c.w, c.h};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kCanvas.r, kCanvas.g, kCanvas.b, kCanvas.a);
  SDL_RenderFillRect(renderer_, &canvas);
  SDL_RenderSetClipRect(renderer_, &canvas);

  for (const placed_command& p : items) draw_placed(p);
  if (over.dialog) draw_dialog(*this, *over.dialog);
  if (over.interstitial) draw_interstitial(*this);

  SDL_RenderSetClipRect(renderer_, nullptr);
}

void painter::draw_in(const pixel_rect& r, const std::vector<placed_command>& items) {
  const SDL_Rect clip{r.x, r.y, r.w, r.h};
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kCanvas.r, kCanvas.g, kCanvas.b, kCanvas.a);
  SDL_RenderFillRect(renderer_, &clip);
  for (const placed_command& p : items)
    if (overlaps(p.bounds, r)) draw_placed(p);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void painter::paint(const display_list& frame, const overlay& over, const letterbox& box) {
  paint(frame, look::controls(frame), over, box);
}

void painter::paint(const display_list& frame, const std::vector<look::control>& under,
                    const overlay& over, const letterbox& box) {
  box_ = box;
  std::vector<placed_command> items = wanted(frame, under, over);
  for (placed_command& p : items) locate(p);
  draw_all(items, over);
  diff_.record(std::move(items), covers_canvas(over), box_);
  recorded_over_ = over;
}

std::vector<pixel_rect> painter::update(const display_list& frame, const overlay& over,
                                        const letterbox& box) {
  box_ = box;
  std::vector<placed_command> next = wanted(frame, look::controls(frame), over);
  const picture_diff::layers layers{covers_canvas(over), !(over == recorded_over_)};
  const redraw plan = diff_.compare(next, layers, box_, [this](placed_command& p) { locate(p); });
  if (plan.whole) draw_all(next, over);
  for (const pixel_rect& r : plan.rects) draw_in(r, next);
  diff_.record(std::move(next), layers.covering, box_);
  recorded_over_ = over;
  if (plan.whole) return {{0, 0, box.width, box.height}};
  return plan.rects;
}

}  // namespace corevia::sdl
