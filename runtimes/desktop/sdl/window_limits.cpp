/*
 * Passes the minimum size to SDL and enlarges a window found below it.
 */
#include "runtimes/desktop/sdl/window_limits.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace corevia::sdl {

void set_minimum_size(SDL_Window* window) {
  SDL_SetWindowMinimumSize(window, kMinimumWindowWidth, kMinimumWindowHeight);
  keep_minimum_size(window);
}

bool keep_minimum_size(SDL_Window* window) {
  if (!window) return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (w >= kMinimumWindowWidth && h >= kMinimumWindowHeight) return false;
  // Only the side that is too short changes: 300 by 600 becomes 320 by 600.
  SDL_SetWindowSize(window, std::max(w, kMinimumWindowWidth), std::max(h, kMinimumWindowHeight));
  return true;
}

}  // namespace corevia::sdl
