// Filled shapes in output pixels: plain rectangles, and rounded ones with
// anti-aliased corners. A rounded rectangle is rasterised once per size as
// a white mask and tinted at each use.
//
// Supports: any colour and opacity, the 64 most recently used mask sizes,
// a plain rectangle when a mask cannot be made. Does not: outline, draw
// other shapes, or survive a render device reset (clear() and draw again).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <tuple>

#include "runtimes/common/layout/geometry.h"
#include "runtimes/desktop/sdl/lru_cache.h"
#include "runtimes/desktop/sdl/sdl_handles.h"

namespace corevia::sdl {

void fill_rect(SDL_Renderer* renderer, const pixel_rect& r, SDL_Color c);

class rounded_rects {
 public:
  explicit rounded_rects(SDL_Renderer* renderer) : renderer_(renderer) {}

  // `radius` in pixels, at most half the shorter side.
  void fill(const pixel_rect& r, int radius, SDL_Color c);
  void clear() { masks_.clear(); }

 private:
  SDL_Renderer* renderer_;
  lru_cache<std::tuple<int, int, int>, texture_ptr> masks_{64};  // w, h, radius
};

}  // namespace corevia::sdl
