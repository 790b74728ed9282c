// The bare SDL program the app is measured against: video up, a window and
// a renderer as the app makes them (same size and flags), one cleared frame
// presented, quit.
#include <SDL2/SDL.h>

#include <cstdio>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  // The app's window: portrait, 85% of the usable display height.
  int w = 480, h = 720;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    h = static_cast<int>(usable.h * 0.85);
    w = static_cast<int>(h * 640.0 / 960.0);
    if (w > usable.w * 0.95) {
      w = static_cast<int>(usable.w * 0.95);
      h = static_cast<int>(w * 960.0 / 640.0);
    }
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                        h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0)
    std::printf("video %s, renderer %s, window %dx%d\n", SDL_GetCurrentVideoDriver(), info.name, w, h);
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
