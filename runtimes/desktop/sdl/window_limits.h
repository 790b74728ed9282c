// The window's smallest size: half the canvas, where the body text is still
// 11 pixels high. SDL passes it to the window manager as a hint; a manager
// that ignores it, or a resize from outside (xdotool windowsize), is
// answered by sizing the window back up.
#pragma once

struct SDL_Window;

namespace corevia::sdl {

inline constexpr int kMinimumWindowWidth = 320, kMinimumWindowHeight = 480;

// Sets the hint; call once, after the window is created.
void set_minimum_size(SDL_Window* window);
// Sizes the window back up when it is below the minimum; true when it was.
bool keep_minimum_size(SDL_Window* window);

}  // namespace corevia::sdl
