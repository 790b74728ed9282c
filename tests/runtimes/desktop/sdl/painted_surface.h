// A painter on a software renderer that draws into a surface of its own,
// as the frame shooter has it, at any output size.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

#include "runtimes/common/posix/assets.h"
#include "runtimes/desktop/sdl/letterbox.h"
#include "runtimes/desktop/sdl/painter.h"
#include "runtimes/desktop/sdl/sdl_handles.h"

namespace corevia::sdl {

struct painted_surface {
  explicit painted_surface(int w = 640, int h = 960)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface.get())),
        paint(std::make_unique<painter>(renderer, asset_folder())) {}
  ~painted_surface() {
    paint.reset();
    SDL_DestroyRenderer(renderer);
  }
  painted_surface(const painted_surface&) = delete;
  painted_surface& operator=(const painted_surface&) = delete;

  // The canvas letterboxed in the whole surface.
  letterbox box() const { return letterbox::fit(surface->w, surface->h); }

  surface_ptr surface;
  SDL_Renderer* renderer;
  std::unique_ptr<painter> paint;
};

}  // namespace corevia::sdl
