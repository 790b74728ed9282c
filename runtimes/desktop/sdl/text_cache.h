// Text on SDL_ttf: the open fonts, and the rendered lines of text kept as
// textures so an unchanged line is never rasterised twice.
//
// Supports: DejaVu Sans regular and bold at any whole pixel size (the book
// starts over beyond 32 sizes, as a resize drag would collect them), light
// hinting, measuring for the shared text layout, anti-aliased lines in any
// ink, the 256 most recently used rendered lines and measured widths. Does not: lay text out
// (runtimes/common/layout/text_layout.h does), scale rendered lines, or survive a
// render device reset (clear() and render again).
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/display_list.h"
#include "runtimes/common/layout/text_layout.h"
#include "runtimes/desktop/sdl/lru_cache.h"
#include "runtimes/desktop/sdl/sdl_handles.h"

namespace corevia::sdl {

// Open fonts by face and pixel size. Needs TTF_Init (it calls it itself).
class font_book final : public text_metrics {
 public:
  font_book();
  ~font_book() override;
  font_book(const font_book&) = delete;
  font_book& operator=(const font_book&) = delete;

  bool ok() const { return ok_; }
  // Null when the font file cannot be opened.
  TTF_Font* get(face f, int pixel_size);
  TTF_Font* get(font_slot slot, int pixel_size);

  // Without a font a line measures 0 and lines are 1.2 em apart.
  double line_width(face f, int pixel_size, std::string_view line) override;
  double line_height(face f, int pixel_size) override;
  double line_skip(face f, int pixel_size) override;

 private:
  bool ok_ = false;
  std::map<std::pair<face, int>, font_ptr> open_;
};

// A line of text rendered once, at its own size.
struct rendered_line {
  texture_ptr texture;
  int w = 0, h = 0;
};

// The painter's text: measures like its font book, remembering the widths
// of recent lines (a frame measures each of its lines when it is placed and
// again when it is drawn), and renders lines.
class text_cache final : public text_metrics {
 public:
  explicit text_cache(SDL_Renderer* renderer) : renderer_(renderer) {}

  font_book& fonts() { return fonts_; }
  double line_width(face f, int pixel_size, std::string_view line) override;
  double line_height(face f, int pixel_size) override { return fonts_.line_height(f, pixel_size); }
  double line_skip(face f, int pixel_size) override { return fonts_.line_skip(f, pixel_size); }

  // The line rendered in `ink`, cached; null when there is nothing to draw
  // (an empty line, no font, a failed render).
  const rendered_line* line(face f, int pixel_size, colour ink, std::string_view text);
  // Textures are gone after a render device reset.
  void clear() { lines_.clear(); }

 private:
  using key = std::tuple<face, int, std::uint32_t, std::string>;
  SDL_Renderer* renderer_;
  font_book fonts_;
  lru_cache<key, rendered_line> lines_{256};
  lru_cache<std::tuple<face, int, std::string>, double> widths_{256};
};

}  // namespace corevia::sdl
