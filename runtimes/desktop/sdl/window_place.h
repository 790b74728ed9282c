// Where the window was: its size and position, kept in
// $XDG_STATE_HOME/corevia/window (else ~/.local/state/corevia/window) when
// Corevia closes, and taken at the next start. A place no screen shows any
// more (a screen unplugged, a smaller one) is brought back onto the first
// screen, shrunk to fit it when it must.
//
// Supports: any number of screens, a file missing, damaged or from another
// version (the default place then). Does not: keep a maximised or
// full-screen state.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

struct SDL_Window;

namespace corevia::sdl {

struct window_place {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const window_place&, const window_place&) = default;
};

struct screen_area {
  int x = 0, y = 0, w = 0, h = 0;
};

// $XDG_STATE_HOME/corevia/window, else ~/.local/state/corevia/window;
// empty with no home.
std::filesystem::path window_place_file();

std::optional<window_place> load_window_place(const std::filesystem::path& file);
void save_window_place(const std::filesystem::path& file, const window_place& place);

// `place` where the screens show it: unchanged when enough of its top (where
// the title bar is grabbed) lies on one of `screens`; else on the first
// screen, centred, no larger than it, no smaller than `min_w` x `min_h`.
window_place visible_place(window_place place, const std::vector<screen_area>& screens, int min_w,
                           int min_h);

// A first window's size, portrait in the proportions `width_per_height`:
// 85% of the first screen's usable height, narrower where the screen is.
std::pair<int, int> first_window_size(double width_per_height);

// The usable area of each screen SDL knows, the first one first.
std::vector<screen_area> current_screens();
// Once the window manager has framed a window created at `place`, moves it
// there again if it is elsewhere: a window manager that frames a window
// below where it was asked for would otherwise move it down by its title
// bar at every start.
void place_again(SDL_Window* window, const window_place& place);
// Keeps `window`'s size and position for the next start.
void remember_window_place(SDL_Window* window);

}  // namespace corevia::sdl
