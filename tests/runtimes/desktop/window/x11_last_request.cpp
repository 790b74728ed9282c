// A failed request is the last thing SDL's display connection does before
// it closes: the error arrives while SDL quits, after SDL has put back the
// error handler it found when it opened the display. The process must
// still end with status 0 (x11_guard.h).
//
//   x11_last_request own|other
//
// own:   the window is destroyed by another client, then renamed and
//        closed by SDL;
// other: after SDL closed its window, an event is sent to a window
//        another client has destroyed (X_SendEvent), the last request.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "runtimes/desktop/sdl/x11_guard.h"

int main(int argc, char** argv) {
  const bool own = argc == 2 && std::strcmp(argv[1], "own") == 0;
  if (argc != 2 || (!own && std::strcmp(argv[1], "other") != 0)) return 2;
  corevia::sdl::guard_x11_connection();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 3;
  SDL_Window* window = SDL_CreateWindow("Corevia", 0, 0, 320, 480, 0);
  if (!window) return 3;
  corevia::sdl::guard_x11_window(window);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 3;
  Display* sdl_display = info.info.x11.display;
  XSync(sdl_display, False);

  // The other client: a window manager, xdotool.
  Display* other = XOpenDisplay(nullptr);
  if (!other) return 3;
  Window target = info.info.x11.window;
  if (!own) {
    target = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XSync(other, False);
  }
  XDestroyWindow(other, target);
  XSync(other, False);

  // Sent, not waited for: the error comes back during SDL's clean-up.
  if (own) {
    SDL_SetWindowTitle(window, "gone");
    XFlush(sdl_display);
    SDL_Delay(100);
    SDL_DestroyWindow(window);
  } else {
    SDL_DestroyWindow(window);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.format = 32;
    e.xclient.message_type = XInternAtom(sdl_display, "WM_PROTOCOLS", False);
    XSendEvent(sdl_display, target, False, NoEventMask, &e);
    XFlush(sdl_display);
    SDL_Delay(100);
  }
  SDL_Quit();
  XCloseDisplay(other);
  std::puts("ended");
  return 0;
}
