// Preloaded (LD_PRELOAD) into a measured SDL program by corevia-probe. It
// wraps SDL_RenderPresent (and the window-surface updates a software
// renderer may use instead) to note the first present's time, renderer and
// output size, the renderers made before it and whether audio was up then,
// and to count the presents, in a page shared with the probe, can end the program after its
// first present, and can press on the canvas at given times, so that the
// real corevia executable is measured unchanged.
//
// Environment: COREVIA_HOOK_PAGE (the shared page's file), COREVIA_HOOK_QUIT=1
// (quit after the first present), COREVIA_HOOK_PRESSES="T:X:Y;..." (seconds
// after the first present, canvas units), COREVIA_HOOK_DEBUG (log each press).
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hook_page.h"

namespace {

hook_page* page = nullptr;
bool quit_after_first = false;

// steady_clock is CLOCK_MONOTONIC: the probe and the hook read the same clock.
std::uint64_t monotonic_ns() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

struct planned_press {
  double at, x, y;
};

std::vector<planned_press> planned() {
  std::vector<planned_press> out;
  const char* text = std::getenv("COREVIA_HOOK_PRESSES");
  if (!text) return out;
  std::string s = text;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t end = s.find(';', pos);
    if (end == std::string::npos) end = s.size();
    planned_press p{};
    if (std::sscanf(s.substr(pos, end - pos).c_str(), "%lf:%lf:%lf", &p.at, &p.x, &p.y) == 3)
      out.push_back(p);
    pos = end + 1;
  }
  return out;
}

// Canvas point -> window point, as the app's letterbox maps it back.
void to_window(SDL_Renderer* r, double cx, double cy, int& wx, int& wy, Uint32& window_id) {
  SDL_Window* w = SDL_RenderGetWindow(r);
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GetRendererOutputSize(r, &ow, &oh);
  const double scale = std::min(ow / 640.0, oh / 960.0);
  const double px = (ow - 640 * scale) / 2 + cx * scale;
  const double py = (oh - 960 * scale) / 2 + cy * scale;
  wx = static_cast<int>(px * ww / std::max(ow, 1));
  wy = static_cast<int>(py * wh / std::max(oh, 1));
  window_id = SDL_GetWindowID(w);
}

void start_presses(SDL_Renderer* r) {
  const std::vector<planned_press> plan = planned();
  if (plan.empty()) return;
  struct at_window {
    double at;
    int x, y;
    Uint32 id;
  };
  std::vector<at_window> pushes;
  for (const planned_press& p : plan) {
    at_window a{p.at, 0, 0, 0};
    to_window(r, p.x, p.y, a.x, a.y, a.id);
    pushes.push_back(a);
  }
  const std::uint64_t t0 = monotonic_ns();
  // SDL_PushEvent may be called from any thread.
  std::thread([pushes, t0] {
    for (const at_window& a : pushes) {
      const std::uint64_t due = t0 + static_cast<std::uint64_t>(a.at * 1e9);
      const std::uint64_t now = monotonic_ns();
      if (due > now) std::this_thread::sleep_for(std::chrono::nanoseconds(due - now));
      SDL_Event e{};
      e.button.type = SDL_MOUSEBUTTONDOWN;
      e.button.windowID = a.id;
      e.button.which = 0;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = SDL_PRESSED;
      e.button.clicks = 1;
      e.button.x = a.x;
      e.button.y = a.y;
      const int pushed = SDL_PushEvent(&e);
      if (std::getenv("COREVIA_HOOK_DEBUG"))
        std::fprintf(stderr, "hook: press at %d,%d in window %u: %s\n", a.x, a.y, a.id,
                     pushed == 1 ? "queued" : SDL_GetError());
      e.button.type = SDL_MOUSEBUTTONUP;
      e.button.state = SDL_RELEASED;
      SDL_PushEvent(&e);
    }
  }).detach();
}

bool presented = false;
int renderers_made = 0;

void after_present(SDL_Renderer* r) {
  if (page) page->presents.fetch_add(1, std::memory_order_relaxed);
  if (presented) return;
  presented = true;
  if (page) {
    page->first_present_ns = monotonic_ns();
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0 && info.name)
      std::snprintf(page->renderer, sizeof page->renderer, "%s", info.name);
    SDL_GetRendererOutputSize(r, &page->output_w, &page->output_h);
    page->renderers_made = renderers_made;
    page->audio_up = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  }
  if (quit_after_first) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
  start_presses(r);
}

std::uint64_t own_vmhwm_kb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  unsigned long long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %llu kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

__attribute__((constructor)) void attach() {
  const char* file = std::getenv("COREVIA_HOOK_PAGE");
  if (!file) return;
  const int fd = ::open(file, O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  void* p = mmap(nullptr, sizeof(hook_page), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (p == MAP_FAILED) return;
  page = static_cast<hook_page*>(p);
  const char* q = std::getenv("COREVIA_HOOK_QUIT");
  quit_after_first = q && std::strcmp(q, "1") == 0;
}

__attribute__((destructor)) void detach() {
  if (page) page->exit_vmhwm_kb = own_vmhwm_kb();
}

}  // namespace

// Counted: a renderer built and thrown away before the first frame shows here.
extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  using create_fn = SDL_Renderer* (*)(SDL_Window*, int, Uint32);
  static const create_fn real = reinterpret_cast<create_fn>(dlsym(RTLD_NEXT, "SDL_CreateRenderer"));
  SDL_Renderer* r = real(window, index, flags);
  if (r && !presented) ++renderers_made;
  return r;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using present_fn = void (*)(SDL_Renderer*);
  static const present_fn real = reinterpret_cast<present_fn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  real(renderer);
  after_present(renderer);
}

// A software renderer's window surface may also be shown in part.
extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  using update_fn = int (*)(SDL_Window*, const SDL_Rect*, int);
  static const update_fn real =
      reinterpret_cast<update_fn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
  const int result = real(window, rects, count);
  if (SDL_Renderer* r = SDL_GetRenderer(window)) after_present(r);
  return result;
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  using update_fn = int (*)(SDL_Window*);
  static const update_fn real = reinterpret_cast<update_fn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
  const int result = real(window);
  if (SDL_Renderer* r = SDL_GetRenderer(window)) after_present(r);
  return result;
}
