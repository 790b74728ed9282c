/*
 * Draws a list of text and image commands, plus banner, dialog and interstitial, through an SDL
 * renderer. paint redraws everything; update compares the new list with the remembered picture and
 * repaints only the rectangles that differ. Both set box_ first, because each conversion from
 * canvas units to pixels reads it. Measuring and drawing share place_image and each_line, so the
 * bounds used for damage match what is drawn. Textures for images, text lines and rounded shapes
 * are cached and made on first use.
 */
#include "platform/sdl/painter.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/sdl/ad_layer.h"

namespace corevia::sdl {

namespace {

constexpr SDL_Color kBars{32, 33, 36, 255};
constexpr SDL_Color kCanvas{255, 255, 255, 255};
constexpr SDL_Color kPlaceholder{255, 0, 255, 255};
constexpr canvas_size kUnknownImage{120, 60};

SDL_Color sdl_colour(colour c) { return {c.r, c.g, c.b, 255}; }
std::uint32_t packed(colour c) {
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Length in bytes of the UTF-8 sequence starting with `lead`.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  // A stray or invalid byte counts as one character, so wrap_text still moves forward on malformed
  // text.
  return 1;
}

}  // namespace

double font_size(font_slot slot) {
  switch (slot) {
    case font_slot::title: return 42;
    case font_slot::number: return 104;
    case font_slot::heading: return 28;
    case font_slot::body: return 22;
  }
  return 22;
}

face slot_face(font_slot slot) { return slot == font_slot::body ? face::regular : face::bold; }

font_book::font_book() { ok_ = TTF_Init() == 0; }

font_book::~font_book() {
  // The fonts have to close before TTF_Quit; left to member destruction, they would close after
  // it.
  open_.clear();
  if (ok_) TTF_Quit();
}

// The book owns the returned font and may close it when a later call starts the book over, so use
// the pointer at once rather than keep it. The result is null if SDL_ttf did not start or the file
// cannot be opened. A failed open is not stored, so the next call tries again.
TTF_Font* font_book::get(face f, int pixel_size) {
  pixel_size = std::max(pixel_size, 1);
  const auto key = std::make_pair(f, pixel_size);
  if (const auto it = open_.find(key); it != open_.end()) return it->second.get();
  if (!ok_) return nullptr;
  // Sizes change only with the window's scale; a resize drag would collect
  // many, so the book starts over beyond a few dozen.
  if (open_.size() >= 32) open_.clear();
  font_ptr font(TTF_OpenFont(f == face::bold ? COREVIA_FONT_BOLD : COREVIA_FONT_REGULAR,
                             pixel_size));
  if (!font) return nullptr;
  TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
  TTF_Font* raw = font.get();
  open_.emplace(key, std::move(font));
  return raw;
}

TTF_Font* font_book::get(font_slot slot, int pixel_size) { return get(slot_face(slot), pixel_size); }

// Width in the unit of `size`. Fonts open at whole sizes only, so the width is measured at the
// rounded size and scaled back: at size 26.4 the 26 font is used, and a measured 130 becomes 130 *
// 26.4 / 26 = 132. Without a font, or on a failed measurement, the width is 0.
double measure_line(font_book& fonts, face f, double size, std::string_view line) {
  const int px = std::max(1, static_cast<int>(std::lround(size)));
  TTF_Font* font = fonts.get(f, px);
  if (!font || line.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, std::string(line).c_str(), &w, &h) != 0) return 0;
  return w * size / px;
}

// Only the pair "\r\n" separates lines; a lone "\n" stays inside its line. Empty text gives one
// empty line, and a trailing separator adds an empty last one. The views point into `text`, which
// must outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t at = text.find("\r\n");
    lines.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return lines;
    text.remove_prefix(at + 2);
  }
}

// Works in canvas units with the font at its canvas size, so the boxes do not depend on the
// window's scale. each_line uses the font at output size, so drawn lines can differ slightly from
// these boxes. An empty line still gets a box, of width 0.
std::vector<canvas_box> text_line_boxes(font_book& fonts, const text_command& t) {
  const double size = font_size(t.slot);
  const face f = slot_face(t.slot);
  TTF_Font* font = fonts.get(f, static_cast<int>(size));
  const double skip = font ? TTF_FontLineSkip(font) : size;
  const double height = font ? TTF_FontHeight(font) : size;
  std::vector<canvas_box> boxes;
  const std::vector<std::string_view> lines = split_lines(t.text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double w = measure_line(fonts, f, size, lines[i]);
    const double left = t.align == text_align::center ? t.x - w / 2 : t.x;
    boxes.push_back({left, t.y + static_cast<double>(i) * skip, w, height});
  }
  return boxes;
}

// Greedy wrapping: words join the current line while the whole candidate still fits, measured as
// one string instead of summing word widths. Each "\n" ends a paragraph, and a "\r" before it is
// dropped. Runs of spaces shrink to one space. Empty text returns one empty line.
std::vector<std::string> wrap_text(font_book& fonts, face f, double size, std::string_view text,
                                   double width) {
  std::vector<std::string> out;
  const auto fits = [&](std::string_view s) { return measure_line(fonts, f, size, s) <= width; };
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(from, end - from);
    if (paragraph.ends_with('\r')) paragraph.remove_suffix(1);
    from = end + 1;

    std::string line;
    std::size_t at = 0;
    bool any = false;
    while (at < paragraph.size()) {
      std::size_t next = paragraph.find(' ', at);
      if (next == std::string_view::npos) next = paragraph.size();
      const std::string_view word = paragraph.substr(at, next - at);
      at = next + 1;
      if (word.empty()) continue;
      std::string candidate = line.empty() ? std::string(word) : line + ' ' + std::string(word);
      if (fits(candidate)) {
        line = std::move(candidate);
        continue;
      }
      if (!line.empty()) {
        out.push_back(line);
        any = true;
        line.clear();
      }
      // A word wider than the line is broken between characters.
      std::string piece;
      for (std::size_t i = 0; i < word.size();) {
        const std::size_t n = std::min(utf8_length(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string longer = piece + std::string(word.substr(i, n));
        // The first character of a piece is taken even if it alone is too wide; otherwise the loop
        // would push empty pieces.
        if (!piece.empty() && !fits(longer)) {
          out.push_back(piece);
          any = true;
          piece = std::string(word.substr(i, n));
        } else {
          piece = std::move(longer);
        }
        i += n;
      }
      // The rest of a broken word becomes the current line, so following words can still join it.
      line = std::move(piece);
    }
    // A paragraph without words adds an empty line, so blank lines in the text keep their height.
    if (!line.empty() || !any) out.push_back(line);
    if (end == text.size()) break;
  }
  return out;
}

painter::painter(SDL_Renderer* renderer, const std::filesystem::path& asset_folder)
    : renderer_(renderer),
      asset_folder_(asset_folder),
      assets_(asset_index::scan(asset_folder / "images")),
      box_(letterbox::fit(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight))) {}

painter::~painter() = default;

// Entries are made again at their next use. The remembered picture is not touched, so update goes
// on comparing with it.
void painter::forget_textures() {
  images_.clear();
  text_cache_.clear();
  shapes_.clear();
}

// At least 1, so that fonts and rasterised images get a usable size even when the scale is 0.
int painter::pixels(double canvas_size) const {
  return std::max(1, static_cast<int>(std::lround(canvas_size * box_.scale)));
}

painter::image_entry painter::load_image(const std::filesystem::path& file) const {
  image_entry e;
  const std::optional<std::string> bytes = read_file(file);
  if (!bytes) return e;
  surface_ptr surface;
  if (file.extension() == ".svg") {
    const std::optional<canvas_size> nominal = svg_nominal_size(*bytes);
    // The stream reads straight from `bytes` without a copy, so `bytes` has to live until the
    // stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) return e;
    if (nominal) {
      e.nominal = *nominal;
      // Rasterised at the output's size, so it is copied 1:1 and stays sharp.
      surface.reset(IMG_LoadSizedSVG_RW(rw, pixels(nominal->w), pixels(nominal->h)));
    } else {
      // With no nominal size known, a first pass at the SVG's own size finds it, and a second pass
      // rasterises at the output's size unless the scale is 1.
      surface.reset(IMG_LoadSVG_RW(rw));
      if (surface) e.nominal = {static_cast<double>(surface->w), static_cast<double>(surface->h)};
      if (surface && box_.scale != 1) {
        // The first pass has consumed the stream, so it is rewound before the second.
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        surface.reset(IMG_LoadSizedSVG_RW(rw, pixels(e.nominal.w), pixels(e.nominal.h)));
      }
    }
    // The SVG loaders leave the stream open, so it is closed here; IMG_Load_RW below closes its
    // own because of the argument 1.
    SDL_RWclose(rw);
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) return e;
    surface.reset(IMG_Load_RW(rw, 1));
    if (surface) e.nominal = {static_cast<double>(surface->w), static_cast<double>(surface->h)};
  }
  if (!surface || surface->w <= 0 || surface->h <= 0) return e;
  e.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (e.texture) {
    SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture.get(), SDL_ScaleModeLinear);
  }
  return e;
}

// Finds or loads an image. Failures are cached too, so a missing file is neither read nor logged
// again on each frame. The size comes from the artwork, else from `expected`, else from
// kUnknownImage, and is then kept with the entry.
painter::image_entry& painter::image(std::string_view name, int frame, canvas_size expected) {
  // SVG textures are rasterised for one scale, so a new scale makes the whole cache stale.
  if (image_scale_ != box_.scale) {
    images_.clear();
    image_scale_ = box_.scale;
  }
  // The key holds the wrapped frame number, so frame numbers that wrap to the same frame share one
  // texture.
  const int wrapped = assets_.wrap(name, frame);
  const auto key = std::make_pair(std::string(name), wrapped);
  if (const auto it = images_.find(key); it != images_.end()) return it->second;
  image_entry e;
  if (const std::filesystem::path* file = assets_.file(name, frame)) e = load_image(*file);
  if (e.nominal.w <= 0 || e.nominal.h <= 0) e.nominal = expected;
  if (e.nominal.w <= 0 || e.nominal.h <= 0) e.nominal = kUnknownImage;
  if (!e.texture)
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "image %.*s frame %d: no usable artwork",
                static_cast<int>(name.size()), name.data(), frame);
  return images_.emplace(key, std::move(e)).first->second;
}

bool painter::image_loads(std::string_view name, int frame) {
  return image(name, frame, {}).texture != nullptr;
}

// Works out where an image centred on (x, y) lands, without drawing it. locate uses the result for
// bounds and draw_image for the copy. A spot without a texture still carries the box for the
// placeholder.
painter::image_spot painter::place_image(std::string_view name, int frame, double x, double y,
                                         canvas_size expected) {
  image_entry& e = image(name, frame, expected);
  image_spot spot;
  if (!e.texture) {
    spot.dest = box_.to_pixels(x - e.nominal.w / 2, y - e.nominal.h / 2, e.nominal.w, e.nominal.h);
    return spot;
  }
  spot.texture = e.texture.get();
  int tw = 0, th = 0;
  SDL_QueryTexture(spot.texture, nullptr, nullptr, &tw, &th);
  // Within 1.5 pixels of the wanted size, the texture's own size is used. Take a nominal width of
  // 101 at scale 1.25: 126.25 is wanted and the texture is 126 wide. Centred on x = 10 with no
  // offset, to_pixels would round the edges to -51 and 76, a width of 127, and the copy would be
  // resampled for one pixel.
  if (std::abs(tw - e.nominal.w * box_.scale) <= 1.5 && std::abs(th - e.nominal.h * box_.scale) <= 1.5) {
    // Drawn at its own size: no resampling.
    spot.dest = {static_cast<int>(std::lround(box_.pixel_x(x) - tw / 2.0)),
                 static_cast<int>(std::lround(box_.pixel_y(y) - th / 2.0)), tw, th};
  } else {
    spot.dest = box_.to_pixels(x - e.nominal.w / 2, y - e.nominal.h / 2, e.nominal.w, e.nominal.h);
    spot.scaled = spot.dest.w != tw || spot.dest.h != th;
  }
  return spot;
}

void painter::draw_image(std::string_view name, int frame, double x, double y,
                         canvas_size expected) {
  const image_spot spot = place_image(name, frame, x, y, expected);
  if (!spot.texture) {
    draw_placeholder(spot.dest);
    return;
  }
  const SDL_Rect dest{spot.dest.x, spot.dest.y, spot.dest.w, spot.dest.h};
  SDL_RenderCopy(renderer_, spot.texture, nullptr, &dest);
}

int painter::placeholder_thickness() const { return std::max(2, pixels(3)); }

void painter::draw_placeholder(const pixel_rect& r) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, 255);
  const int thick = placeholder_thickness();
  // The second condition stops before an outline shrinks to nothing: in a box 5 pixels high with a
  // thickness of 4, the outlines are 5, 3 and 1 high.
  for (int i = 0; i < thick && 2 * i < std::min(r.w, r.h); ++i) {
    const SDL_Rect edge{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
    SDL_RenderDrawRect(renderer_, &edge);
  }
  // Each diagonal is a stack of one-pixel lines shifted up and down, so it passes the box by thick
  // / 2 at the top and bottom; locate widens the bounds for this.
  for (int i = -thick / 2; i <= thick / 2; ++i) {
    SDL_RenderDrawLine(renderer_, r.x, r.y + i, r.x + r.w - 1, r.y + r.h - 1 + i);
    SDL_RenderDrawLine(renderer_, r.x, r.y + r.h - 1 + i, r.x + r.w - 1, r.y + i);
  }
}

int painter::line_skip(face f, int pixel_size) {
  TTF_Font* font = fonts_.get(f, pixel_size);
  return font ? TTF_FontLineSkip(font) : pixel_size;
}

// Returns the cached texture of one line, rendering it on a miss, or null when there is nothing to
// draw. A line that fails to render is stored without a texture, so it is not rendered again while
// the entry stays cached.
painter::text_entry* painter::line_entry(face f, int pixel_size, colour ink, std::string_view line) {
  if (line.empty()) return nullptr;
  text_key key{f, pixel_size, packed(ink), std::string(line)};
  text_entry* e = text_cache_.find(key);
  if (!e) {
    text_entry made;
    if (TTF_Font* font = fonts_.get(f, pixel_size)) {
      // The text is taken from the key because `line` is a view and need not end in a zero byte.
      // The key is moved into the cache only after this.
      surface_ptr s(TTF_RenderUTF8_Blended(font, std::get<3>(key).c_str(), sdl_colour(ink)));
      if (s) {
        made.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
        made.w = s->w;
        made.h = s->h;
        if (made.texture) SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
      }
    }
    e = &text_cache_.insert(std::move(key), std::move(made));
  }
  return e->texture ? e : nullptr;
}

pixel_rect painter::line_dest(const text_entry& e, double px, double py, bool centred) {
  const double left = centred ? px - e.w / 2.0 : px;
  return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(py)), e.w, e.h};
}

void painter::draw_line(face f, int pixel_size, colour ink, std::string_view line, double px,
                        double py, bool centred) {
  const text_entry* e = line_entry(f, pixel_size, ink, line);
  if (!e) return;
  const pixel_rect d = line_dest(*e, px, py, centred);
  const SDL_Rect dest{d.x, d.y, d.w, d.h};
  SDL_RenderCopy(renderer_, e->texture.get(), nullptr, &dest);
}

// Calls `fn` with the texture and output rectangle of each line that can be drawn. draw_text and
// locate both go through here, so text bounds are exactly the rectangles that get copied.
template <typename Fn>
void painter::each_line(const text_command& t, Fn fn) {
  const face f = slot_face(t.slot);
  const int px = pixels(font_size(t.slot));
  const int skip = line_skip(f, px);
  const std::vector<std::string_view> lines = split_lines(t.text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text_entry* e = line_entry(f, px, t.ink, lines[i]);
    // A skipped line still counts in `i`: with a line skip of 30 pixels, the third line starts 60
    // below the first even if the second is empty.
    if (!e) continue;
    fn(*e, line_dest(*e, box_.pixel_x(t.x), box_.pixel_y(t.y) + static_cast<double>(i) * skip,
                     t.align == text_align::center));
  }
}

void painter::draw_text(const text_command& t) {
  each_line(t, [&](const text_entry& e, const pixel_rect& d) {
    const SDL_Rect dest{d.x, d.y, d.w, d.h};
    SDL_RenderCopy(renderer_, e.texture.get(), nullptr, &dest);
  });
}

void painter::fill(const canvas_box& b, SDL_Color c) {
  const pixel_rect r = box_.to_pixels(b.x, b.y, b.w, b.h);
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  // Opaque colours overwrite; blending is needed only for translucent ones such as the shade
  // behind the dialog.
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(renderer_, &rect);
}

void painter::fill_rounded(const canvas_box& b, double radius, SDL_Color c) {
  const pixel_rect r = box_.to_pixels(b.x, b.y, b.w, b.h);
  if (r.w <= 0 || r.h <= 0) return;
  // At most half the shorter side, so that rad <= r.w - rad and the same for the height.
  // std::clamp below requires its lower bound not to exceed the upper.
  const int rad = std::min({pixels(radius), r.w / 2, r.h / 2});
  // A white shape per size, tinted at each use; anti-aliased corners.
  const auto key = std::make_tuple(r.w, r.h, rad, std::uint32_t{0});
  texture_ptr* shape = shapes_.find(key);
  if (!shape) {
    surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_ARGB8888));
    texture_ptr made;
    if (s) {
      SDL_LockSurface(s.get());
      for (int y = 0; y < r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(s->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < r.w; ++x) {
          // (cx, cy) is the nearest point of the rectangle inset by the radius, so only corner
          // pixels lie at a slant to it. With rad 10, pixel (2, 3) has its centre at (2.5, 3.5),
          // which is 9.92 from (10, 10). Its cover is 10 - 9.92 + 0.5 = 0.58, so alpha is 147. On
          // a straight edge the distance is 9.5, which gives full cover.
          const double cx = std::clamp(x + 0.5, static_cast<double>(rad), static_cast<double>(r.w - rad));
          const double cy = std::clamp(y + 0.5, static_cast<double>(rad), static_cast<double>(r.h - rad));
          const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
          const double cover = std::clamp(rad - d + 0.5, 0.0, 1.0);
          const auto a = static_cast<std::uint32_t>(std::lround(cover * 255));
          row[x] = (a << 24) | 0xFFFFFFu;
        }
      }
      SDL_UnlockSurface(s.get());
      made.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
      if (made) SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
    }
    shape = &shapes_.insert(key, std::move(made));
  }
  // A shape that could not be made is cached as null and drawn with square corners.
  if (!*shape) {
    fill(b, c);
    return;
  }
  // The texture is shared by all boxes of this size and radius and keeps its last tint, so colour
  // and alpha are set before each copy.
  SDL_SetTextureColorMod(shape->get(), c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(shape->get(), c.a);
  const SDL_Rect dest{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer_, shape->get(), nullptr, &dest);
}

void painter::draw_dialog(const dialog_view& d) {
  using L = dialog_layout;
  constexpr colour kInk{34, 34, 34};
  fill({0, 0, kCanvasWidth, kCanvasHeight}, {0, 0, 0, 120});

  // The text keeps the keypad where it is and grows the panel upwards;
  // a very long text steps the size down until it fits.
  double size = 0, skip = 0, top = 0;
  std::vector<std::string> lines;
  // Sizes are tried in order until the text leaves room for the padding below kPanelMinTop. If
  // none does, the last size tried stays in use. Four lines with a skip of 30 put `top` 120 above
  // kTextBottom.
  for (const double candidate : kDialogTextSizes) {
    size = candidate;
    lines = wrap_text(fonts_, face::regular, size, d.text, L::kTextWidth);
    TTF_Font* f = fonts_.get(face::regular, static_cast<int>(size));
    skip = f ? TTF_FontLineSkip(f) : size * 1.2;
    top = L::kTextBottom - skip * static_cast<double>(lines.size());
    if (top - L::kPadding >= L::kPanelMinTop) break;
  }
  const double panel_top = std::max(L::kPanelMinTop, top - L::kPadding);
  fill_rounded({L::kPanelLeft, panel_top, L::kPanelRight - L::kPanelLeft, L::kPanelBottom - panel_top},
               26, {255, 255, 255, 255});
  const int text_px = pixels(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double y = top + skip * static_cast<double>(i);
    // When even the last size is too tall, the lines that start above the panel are left out and
    // the end of the text stays visible.
    if (y < panel_top) continue;
    draw_line(face::regular, text_px, kInk, lines[i], box_.pixel_x(kCanvasWidth / 2), box_.pixel_y(y), true);
  }

  // The entry.
  const canvas_box e = L::kEntry;
  fill_rounded(e, 14, {150, 158, 168, 255});
  // Inset by 2 with a radius smaller by 2, so a border of even width shows, round the corners as
  // well.
  fill_rounded({e.x + 2, e.y + 2, e.w - 4, e.h - 4}, 12, {246, 247, 249, 255});
  TTF_Font* entry_font = fonts_.get(face::bold, static_cast<int>(kEntryFontSize));
  const double entry_h = entry_font ? TTF_FontHeight(entry_font) : kEntryFontSize * 1.2;
  const double entry_top = e.y + (e.h - entry_h) / 2;
  const double entry_w = measure_line(fonts_, face::bold, kEntryFontSize, d.entry);
  // A selected entry gets a highlight, and otherwise a caret is drawn. For an entry 60 wide the
  // highlight runs from 320 - 30 - 8 = 282 to 358.
  if (d.selected && !d.entry.empty())
    fill_rounded({320 - entry_w / 2 - 8, e.y + 9, entry_w + 16, e.h - 18}, 6, {191, 215, 250, 255});
  draw_line(face::bold, pixels(kEntryFontSize), kInk, d.entry, box_.pixel_x(320), box_.pixel_y(entry_top), true);
  // An empty entry shows the caret even when selected, since there is nothing to highlight; its
  // width is 0, which puts the caret at 323.
  if (!d.selected || d.entry.empty())
    fill({320 + entry_w / 2 + 3, e.y + 12, 3, e.h - 24}, {30, 111, 217, 255});

  // The keypad.
  for (const dialog_button& b : L::buttons()) {
    SDL_Color back{236, 238, 241, 255};
    colour ink = kInk;
    std::string label;
    face f = face::bold;
    double label_size = 34;
    switch (b.key) {
      case entry_key::digit: label = std::to_string(b.digit); break;
      case entry_key::erase:
        label = "\xE2\x8C\xAB";  // U+232B ERASE TO THE LEFT
        f = face::regular;
        break;
      case entry_key::cancel:
        label = "Cancel";
        label_size = 26;
        back = {222, 226, 231, 255};
        break;
      case entry_key::ok:
        label = "OK";
        label_size = 26;
        back = d.ok_enabled ? SDL_Color{30, 111, 217, 255} : SDL_Color{176, 198, 230, 255};
        ink = d.ok_enabled ? kWhite : colour{238, 243, 251};
        break;
    }
    fill_rounded(b.box, 14, back);
    TTF_Font* lf = fonts_.get(f, static_cast<int>(label_size));
    const double lh = lf ? TTF_FontHeight(lf) : label_size * 1.2;
    draw_line(f, pixels(label_size), ink, label, box_.pixel_x(b.box.x + b.box.w / 2),
              box_.pixel_y(b.box.y + (b.box.h - lh) / 2), true);
  }
}

void painter::draw_interstitial() {
  // The creative carries its own "tap to close"; any press closes it.
  fill({0, 0, kCanvasWidth, kCanvasHeight}, {255, 255, 255, 255});
  // Passing the canvas size as the expected one lets a placeholder cover the whole canvas when the
  // artwork gives no size.
  draw_image(ad_layer::kInterstitialImage, 0, kCanvasWidth / 2, kCanvasHeight / 2,
             {kCanvasWidth, kCanvasHeight});
}

// The banner goes last, so it is drawn over the frame, and update treats its coming and going like
// that of any other command. The dialog and the interstitial are not items; paint_all draws them
// on top. The bounds are still empty here until locate fills them.
std::vector<painter::placed> painter::wanted(const display_list& frame, const overlay& over) const {
  std::vector<placed> items;
  items.reserve(frame.commands().size() + 1);
  for (const draw_command& cmd : frame.commands()) items.push_back({cmd, {}, {}, true});
  if (over.banner) {
    draw_command banner{draw_command::kind::image, {}, {ad_layer::kBannerImage, 0, ad_layer::kBannerX, ad_layer::kBannerY}};
    items.push_back({std::move(banner), {ad_layer::kBannerWidth, ad_layer::kBannerHeight}, {}, true});
  }
  return items;
}

// Fills in the output rectangle a command touches and whether drawing it under a clip gives the
// same pixels as drawing it whole. This may load images and render text, and it depends on box_.
// Text with no drawable line gets empty bounds and so never overlaps a damaged area.
void painter::locate(placed& p) {
  if (p.cmd.what == draw_command::kind::text) {
    pixel_rect all{};
    each_line(p.cmd.text, [&](const text_entry&, const pixel_rect& d) { all = unite(all, d); });
    p.bounds = all;
    p.clip_exact = true;
    return;
  }
  const image_command& i = p.cmd.image;
  const image_spot spot = place_image(i.name, i.frame, i.x, i.y, p.expected);
  p.bounds = spot.dest;
  // A 1:1 copy is the same under any clip. A resampled image or a placeholder is marked inexact,
  // and update then redraws its whole visible area.
  p.clip_exact = spot.texture && !spot.scaled;
  if (!spot.texture) {
    // The diagonals reach half a stroke beyond the box.
    const int t = placeholder_thickness();
    p.bounds = {spot.dest.x - t, spot.dest.y - t, spot.dest.w + 2 * t, spot.dest.h + 2 * t};
  }
}

void painter::draw_placed(const placed& p) {
  if (p.cmd.what == draw_command::kind::text)
    draw_text(p.cmd.text);
  else
    draw_image(p.cmd.image.name, p.cmd.image.frame, p.cmd.image.x, p.cmd.image.y, p.expected);
}

// The items must already be located, because they become the remembered picture and the next
// update relies on their bounds.
void painter::paint_all(std::vector<placed> items, const overlay& over) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
  SDL_RenderClear(renderer_);
  const pixel_rect c = box_.canvas();
  const SDL_Rect canvas{c.x, c.y, c.w, c.h};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kCanvas.r, kCanvas.g, kCanvas.b, kCanvas.a);
  SDL_RenderFillRect(renderer_, &canvas);
  // The clip keeps artwork that overhangs the canvas from being drawn over the bars.
  SDL_RenderSetClipRect(renderer_, &canvas);

  for (const placed& p : items) draw_placed(p);
  if (over.dialog) draw_dialog(*over.dialog);
  if (over.interstitial) draw_interstitial();

  SDL_RenderSetClipRect(renderer_, nullptr);
  picture_ = std::move(items);
  picture_over_ = over;
  picture_w_ = box_.width;
  picture_h_ = box_.height;
  have_picture_ = true;
}

void painter::paint(const display_list& frame, const overlay& over, const letterbox& box) {
  box_ = box;
  std::vector<placed> items = wanted(frame, over);
  for (placed& p : items) locate(p);
  paint_all(std::move(items), over);
}

// Returns the output rectangles that were redrawn, or none when the picture already matches.
// Unchanged parts are not drawn again, so the render target must still hold the result of the
// previous paint or update.
std::vector<pixel_rect> painter::update(const display_list& frame, const overlay& over,
                                        const letterbox& box) {
  box_ = box;
  const std::vector<pixel_rect> whole{{0, 0, box.width, box.height}};
  std::vector<placed> next = wanted(frame, over);
  // Remembered bounds are in pixels of one output size, so a different size makes them useless and
  // forces a full paint.
  const bool same_output = have_picture_ && picture_w_ == box.width && picture_h_ == box.height;

  // The commands kept at both ends keep their bounds.
  const std::size_t old_n = same_output ? picture_.size() : 0, new_n = next.size();
  std::size_t head = 0, tail = 0;
  while (head < old_n && head < new_n && next[head].same_as(picture_[head])) ++head;
  // Subtracting `head` keeps a command from being counted at both ends. From A B C D to A X C D,
  // head is 1 and tail is 2, so only X needs locating. From A A to A, head is 1 and tail stays 0.
  while (tail < old_n - head && tail < new_n - head &&
         next[new_n - 1 - tail].same_as(picture_[old_n - 1 - tail]))
    ++tail;
  const bool same_commands = same_output && head == old_n && head == new_n;
  for (std::size_t i = 0; i < new_n; ++i) {
    // Copying the old item brings its bounds along. Tail items are matched from the end: going
    // from 4 to 5 commands, new index 4 takes old index 4 - (5 - 4) = 3.
    if (i < head) next[i] = picture_[i];
    else if (i >= new_n - tail) next[i] = picture_[old_n - (new_n - i)];
    else if (old_n == new_n && next[i].same_as(picture_[i])) next[i] = picture_[i];
    else locate(next[i]);
  }

  // The dialog and the interstitial cover the whole canvas.
  const auto covering = [](const overlay& o) { return o.dialog || o.interstitial; };
  // The previous overlay matters as well: once a dialog closes, everything it covered has to be
  // drawn again.
  if (!same_output || covering(over) || covering(picture_over_)) {
    if (same_output && same_commands && over == picture_over_) return {};
    paint_all(std::move(next), over);
    return whole;
  }

  damage changed;
  // With equal counts, commands are compared place by place. Otherwise places in the middle no
  // longer correspond, so everything there counts as changed. Old bounds are added to erase what
  // was there, new bounds to draw what replaces it.
  if (old_n == new_n) {
    for (std::size_t i = head; i < new_n - tail; ++i) {
      if (next[i].same_as(picture_[i])) continue;
      changed.add(picture_[i].bounds);
      changed.add(next[i].bounds);
    }
  } else {
    for (std::size_t i = head; i < old_n - tail; ++i) changed.add(picture_[i].bounds);
    for (std::size_t i = head; i < new_n - tail; ++i) changed.add(next[i].bounds);
  }
  const pixel_rect canvas = box_.canvas();
  changed.clip(canvas);
  if (changed.empty()) {
    // Nothing visible changed, but the new list is still stored, as the next update has to compare
    // with it.
    picture_ = std::move(next);
    picture_over_ = over;
    return {};
  }
  // A command that a clip may change is drawn whole: its area joins the
  // change, which may reach further such commands.
  for (bool grown = true; grown;) {
    grown = false;
    for (const placed& p : next) {
      if (p.clip_exact) continue;
      // Cut to the canvas because each damaged rectangle is later filled white; growing past the
      // canvas would paint over the bars.
      const pixel_rect on_canvas = intersect(p.bounds, canvas);
      for (const pixel_rect& r : changed.rects())
        if (overlaps(on_canvas, r) && !contains(r, on_canvas)) {
          // add can rebuild the list this loop is walking, so the loop has to be left at once. The
          // outer loop ends because the damage only grows and is bounded by the canvas.
          changed.add(on_canvas);
          grown = true;
          break;
        }
    }
  }
  // Past this, drawing it all is about as cheap and simpler.
  if (changed.covered() * 10 > area(canvas) * 4) {
    paint_all(std::move(next), over);
    return whole;
  }

  for (const pixel_rect& r : changed.rects()) {
    const SDL_Rect clip{r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kCanvas.r, kCanvas.g, kCanvas.b, kCanvas.a);
    SDL_RenderFillRect(renderer_, &clip);
    // Under the clip, the background is wiped and each command touching the rectangle is replayed
    // in list order, so unchanged neighbours and the stacking come out as in a full paint.
    for (const placed& p : next)
      if (overlaps(p.bounds, r)) draw_placed(p);
  }
  // Without this reset, the last damaged rectangle would go on clipping whatever is drawn next.
  SDL_RenderSetClipRect(renderer_, nullptr);
  picture_ = std::move(next);
  picture_over_ = over;
  return changed.rects();
}

}  // namespace corevia::sdl
