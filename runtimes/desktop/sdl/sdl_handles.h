// Owning handles for SDL objects, so caches free them when they drop them.
// Supports textures, surfaces and fonts; not windows or renderers, whose
// order of destruction their owners spell out.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <memory>

namespace corevia::sdl {

struct texture_deleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct surface_deleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct font_deleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using texture_ptr = std::unique_ptr<SDL_Texture, texture_deleter>;
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;
using font_ptr = std::unique_ptr<TTF_Font, font_deleter>;

}  // namespace corevia::sdl
