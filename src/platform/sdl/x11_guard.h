// The window taken away from outside. On X11 a window destroyed by another
// client (xdotool windowclose) makes every later request on it fail with
// BadWindow, and a connection killed (xkill) or a server that ends makes
// Xlib's fatal-error handler exit with status 1. Both are ways of closing
// the window, so both end Corevia with status 0: a BadWindow on our window
// asks the frame loop to quit, and a lost connection exits at once (every
// save is already on disk; nothing is left to write).
//
// Supports: X11 (SDL's x11 video driver). Does nothing on other drivers.
#pragma once

struct SDL_Window;

namespace corevia::sdl {

// Installs the handlers for `window`; call once, after it is created.
void guard_x11_window(SDL_Window* window);

// Whether the guarded window was destroyed from outside.
bool x11_window_gone();

}  // namespace corevia::sdl
