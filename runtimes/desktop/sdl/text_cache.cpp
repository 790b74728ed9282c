/*
 * Measures and renders single lines of text with SDL_ttf. Fonts are opened on first request and
 * owned by the book; the text cache sits in front of it with one store for widths and one for
 * textures. Both are keyed by the text itself, the textures also by ink, because the colour is
 * baked into the pixels. Clearing drops only the textures, since widths do not depend on the
 * renderer.
 */
#include "runtimes/desktop/sdl/text_cache.h"

#include <algorithm>

namespace corevia::sdl {

namespace {

// Leaves alpha out: inks that differ only in opacity share one entry, which line() renders opaque.
std::uint32_t packed(colour c) {
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

}  // namespace

font_book::font_book() { ok_ = TTF_Init() == 0; }

// Fonts must be closed before TTF_Quit, and members are destroyed only after this body, so the map
// is emptied by hand.
font_book::~font_book() {
  open_.clear();
  if (ok_) TTF_Quit();
}

// The book keeps ownership. Opening a further size may close all the others, so use the returned
// pointer before asking for another font. A failed open is not remembered and is tried again at
// the next call.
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

double font_book::line_width(face f, int pixel_size, std::string_view line) {
  TTF_Font* font = get(f, pixel_size);
  if (!font || line.empty()) return 0;
  // The same measure TTF_RenderUTF8_Blended sizes its surface by.
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, std::string(line).c_str(), &w, &h) != 0) return 0;
  return w;
}

double font_book::line_height(face f, int pixel_size) {
  TTF_Font* font = get(f, pixel_size);
  return font ? TTF_FontHeight(font) : pixel_size * 1.2;
}

double font_book::line_skip(face f, int pixel_size) {
  TTF_Font* font = get(f, pixel_size);
  return font ? TTF_FontLineSkip(font) : pixel_size * 1.2;
}

double text_cache::line_width(face f, int pixel_size, std::string_view line) {
  if (line.empty()) return 0;
  std::tuple<face, int, std::string> k{f, pixel_size, std::string(line)};
  if (const double* w = widths_.find(k)) return *w;
  const double w = fonts_.line_width(f, pixel_size, line);
  // A width of 0 from a missing font is remembered like any other.
  return widths_.insert(std::move(k), w);
}

const rendered_line* text_cache::line(face f, int pixel_size, colour ink, std::string_view text) {
  if (text.empty()) return nullptr;
  key k{f, pixel_size, packed(ink), std::string(text)};
  rendered_line* e = lines_.find(k);
  if (!e) {
    rendered_line made;
    if (TTF_Font* font = fonts_.get(f, pixel_size)) {
      surface_ptr s(TTF_RenderUTF8_Blended(font, std::get<3>(k).c_str(), {ink.r, ink.g, ink.b, 255}));
      if (s) {
        made.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
        made.w = s->w;
        made.h = s->h;
        if (made.texture) SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
      }
    }
    // A failed render is kept as an entry without a texture, so it is not repeated each frame. The
    // pointer returned leads into the cache, and later lines may evict it.
    e = &lines_.insert(std::move(k), std::move(made));
  }
  return e->texture ? e : nullptr;
}

}  // namespace corevia::sdl
