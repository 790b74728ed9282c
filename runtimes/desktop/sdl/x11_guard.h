// The window taken away from outside. On X11 a window destroyed by another
// client (xdotool windowclose) makes every later request on it fail with
// BadWindow, and a connection killed (xkill) or a server that ends makes
// Xlib's fatal-error handler exit with status 1. Both are ways of closing
// the window, so both end Corevia with status 0: the window's DestroyNotify
// or a BadWindow on it ends the frame loop, and then the process, without
// SDL's clean-up of a window that is no longer there; a lost connection
// exits at once. Every save is already on disk; nothing is left to write.
//
// Supports: X11 (SDL's x11 video driver): the window's DestroyNotify, a
// BadWindow on it, a lost connection. Does nothing on other drivers.
#pragma once

struct SDL_Window;
union SDL_Event;

namespace corevia::sdl {

// Installs Xlib's handlers for failed requests and a lost connection;
// call before SDL opens its display. SDL keeps the handler it finds then
// as the one its own falls back to and puts back when it quits, so a
// failed request answered while SDL closes the display still lands here,
// not in Xlib's default handler, which exits with status 1.
void guard_x11_connection();

// Installs the handlers for `window`, and asks SDL for the window system's
// own events; call once, after it is created.
void guard_x11_window(SDL_Window* window);

// Looks at one event: the window system's DestroyNotify of the guarded
// window marks it gone.
void note_x11_event(const SDL_Event& e);

// Whether the guarded window was destroyed from outside.
bool x11_window_gone();
// Ends the process with status 0 at once, leaving SDL's clean-up of the
// vanished window undone.
[[noreturn]] void leave_after_window_gone();

}  // namespace corevia::sdl
