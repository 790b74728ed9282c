// The bare SDL program the app is measured against: video up, a window as
// the app makes it (same size and flags), a renderer on the path asked
// for, one cleared frame presented; then either quit, or (--idle) wait for
// events at 30 frames a second drawing nothing, as a still screen did, or
// (--wait) wait for events with no timeout at all, the floor of a still
// screen; until told to quit.
//
//   bare_sdl [--renderer software|NAME] [--idle | --wait]
//
// --renderer software: SDL's software renderer drawing into the window
// surface, which goes to the display without GL (the app's path where GL
// runs on the CPU). --renderer NAME: that SDL render driver. Without it:
// an accelerated renderer, else the software one.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

SDL_Renderer* make_renderer(SDL_Window* window, const std::string& path) {
  if (path == "software") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!path.empty()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, path.c_str());
    return SDL_CreateRenderer(window, -1, 0);
  }
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  return r ? r : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The app's frame loop with nothing to draw: drain the events, sleep in
// the event wait until the next frame is due.
void idle() {
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 next = SDL_GetPerformanceCounter();
  SDL_Event e;
  for (;;) {
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= next) {
      next += frequency / 30;
      if (next <= now) next = now + frequency / 30;
      continue;
    }
    const int ms = static_cast<int>(((next - now) * 1000 + frequency - 1) / frequency);
    if (SDL_WaitEventTimeout(&e, std::max(ms, 1)) && e.type == SDL_QUIT) return;
  }
}

// Nothing but the event wait: what a program that sleeps until input costs.
void wait_only() {
  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT) return;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  bool stay = false, wait = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc) path = argv[++i];
    else if (std::strcmp(argv[i], "--idle") == 0) stay = true;
    else if (std::strcmp(argv[i], "--wait") == 0) wait = true;
    else {
      std::fprintf(stderr, "usage: bare_sdl [--renderer software|NAME] [--idle | --wait]\n");
      return 2;
    }
  }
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
  SDL_Renderer* renderer = make_renderer(window, path);
  if (!renderer) return 1;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0)
    std::printf("video %s, renderer %s, window %dx%d\n", SDL_GetCurrentVideoDriver(), info.name, w, h);
  std::fflush(stdout);
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  if (wait) wait_only();
  else if (stay) idle();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
