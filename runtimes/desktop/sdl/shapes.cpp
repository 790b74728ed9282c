/*
 * Fills plain rectangles directly through the renderer, and rounded ones by copying a white
 * texture whose alpha holds the shape. That mask is computed pixel by pixel when a size is first
 * needed, then looked up by width, height and radius. Colour and opacity are applied as texture
 * modulation at each draw, so one mask serves differently coloured shapes.
 */
#include "runtimes/desktop/sdl/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace corevia::sdl {

void fill_rect(SDL_Renderer* renderer, const pixel_rect& r, SDL_Color c) {
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(renderer, &rect);
}

void rounded_rects::fill(const pixel_rect& r, int radius, SDL_Color c) {
  if (r.w <= 0 || r.h <= 0) return;
  const int rad = std::min({radius, r.w / 2, r.h / 2});
  // The key holds the clamped radius, so radius 15 and radius 10 on a 40 by 20 rectangle share one
  // mask.
  const auto key = std::make_tuple(r.w, r.h, rad);
  texture_ptr* mask = masks_.find(key);
  if (!mask) {
    surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_ARGB8888));
    texture_ptr made;
    if (s) {
      SDL_LockSurface(s.get());
      for (int y = 0; y < r.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(s->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < r.w; ++x) {
          const double cx = std::clamp(x + 0.5, static_cast<double>(rad), static_cast<double>(r.w - rad));
          const double cy = std::clamp(y + 0.5, static_cast<double>(rad), static_cast<double>(r.h - rad));
          // Distance from the pixel's centre to the nearest point of the box inset by the radius.
          // With radius 10, pixel (3, 2) lies 9.92 from (10, 10), so its cover is 0.58 and its
          // alpha 147; pixel (0, 0) lies 13.4 away and gets 0.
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
    // A failed mask is stored as null too, so that size is not attempted again while its entry
    // lasts.
    mask = &masks_.insert(key, std::move(made));
  }
  if (!*mask) {
    fill_rect(renderer_, r, c);
    return;
  }
  SDL_SetTextureColorMod(mask->get(), c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(mask->get(), c.a);
  const SDL_Rect dest{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer_, mask->get(), nullptr, &dest);
}

}  // namespace corevia::sdl
