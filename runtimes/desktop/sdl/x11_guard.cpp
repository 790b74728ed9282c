#include "runtimes/desktop/sdl/x11_guard.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>


#include <unistd.h>

#include <cstdio>

#ifdef COREVIA_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace corevia::sdl {

namespace {

bool gone = false;

#ifdef COREVIA_HAVE_X11
Window guarded = 0;

int on_error(Display*, XErrorEvent* e) {
  if ((e->error_code == BadWindow || e->error_code == BadDrawable) && e->resourceid == guarded) {
    gone = true;
    return 0;
  }
  // Any other failed request is not fatal either; Xlib's own handler would
  // exit.
  SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "X request failed: error %d, request %d.%d",
              static_cast<int>(e->error_code), static_cast<int>(e->request_code),
              static_cast<int>(e->minor_code));
  return 0;
}

[[noreturn]] int on_connection_lost(Display*) {
  constexpr const char kSaid[] = "corevia: the display connection was closed\n";
  (void)!::write(2, kSaid, sizeof kSaid - 1);
  ::_exit(0);
}
#endif

}  // namespace

void guard_x11_connection() {
#ifdef COREVIA_HAVE_X11
  XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_connection_lost);
#endif
}

void guard_x11_window(SDL_Window* window) {
#ifdef COREVIA_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  guarded = info.info.x11.window;
  XSetErrorHandler(on_error);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
  (void)window;
#endif
}

void note_x11_event(const SDL_Event& e) {
#ifdef COREVIA_HAVE_X11
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && guarded != 0 && x.xdestroywindow.window == guarded) gone = true;
#else
  (void)e;
#endif
}

bool x11_window_gone() { return gone; }

void leave_after_window_gone() {
  // SDL's clean-up of a window that no longer exists fails in requests
  // made under handlers of its own, which exit with status 1; there is
  // nothing to clean up on a display that has let the window go.
  std::fflush(nullptr);
  ::_exit(0);
}

}  // namespace corevia::sdl
