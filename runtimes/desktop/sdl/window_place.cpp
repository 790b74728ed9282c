/*
 * Keeps the window's position and size in a small text file and fits them to the screens present.
 * Saving skips windows that are not in their plain state, and loading turns a missing or damaged
 * file into no place at all. A loaded place can then be checked against the current screens and
 * recentred if too little of its top would show. A separate function derives a starting size from
 * the first display.
 */
#include "runtimes/desktop/sdl/window_place.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "runtimes/desktop/reminders/data_folder.h"

namespace corevia::sdl {

namespace {

constexpr const char* kHeader = "corevia-window 1";
// Of the window's top, this much must show on one screen to be grabbed.
constexpr int kGrabWidth = 64, kGrabHeight = 24;

// Length shared by two spans, 0 when they are apart: 50 from 100 and 100 from 120 share 30.
int overlap(int a, int a_len, int b, int b_len) {
  return std::max(0, std::min(a + a_len, b + b_len) - std::max(a, b));
}

}  // namespace

// Empty when neither folder is known; loading and saving then do nothing.
std::filesystem::path window_place_file() {
  if (std::filesystem::path xdg = desktop::environment_path("XDG_STATE_HOME"); !xdg.empty())
    return xdg / "corevia" / "window";
  if (std::filesystem::path home = desktop::home_folder(); !home.empty())
    return home / ".local" / "state" / "corevia" / "window";
  return {};
}

std::optional<window_place> load_window_place(const std::filesystem::path& file) {
  if (file.empty()) return std::nullopt;
  std::ifstream in(file);
  std::string header;
  window_place p;
  // The header must match exactly, so a file in another format counts as no saved place.
  if (!std::getline(in, header) || header != kHeader || !(in >> p.x >> p.y >> p.w >> p.h)) return std::nullopt;
  constexpr int kFar = 1 << 20;  // beyond any screen: a damaged file
  if (p.w <= 0 || p.h <= 0 || p.w > kFar || p.h > kFar || std::abs(p.x) > kFar || std::abs(p.y) > kFar)
    return std::nullopt;
  return p;
}

void save_window_place(const std::filesystem::path& file, const window_place& p) {
  if (file.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Written beside the target and then renamed over it, so a failed write leaves the previous file
  // whole.
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << kHeader << '\n' << p.x << ' ' << p.y << ' ' << p.w << ' ' << p.h << '\n';
    // Buffered output may fail only when flushed, so this is checked before the rename. The
    // block's end closes the stream first.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

window_place visible_place(window_place p, const std::vector<screen_area>& screens, int min_w, int min_h) {
  if (screens.empty()) return p;
  for (const screen_area& s : screens) {
    const int across = overlap(p.x, p.w, s.x, s.w);
    const int down = overlap(p.y, std::min(p.h, kGrabHeight), s.y, s.h);
    // A window narrower or shorter than the grab area needs to show only its own size. A 480 wide
    // window at x 1900 on a 1920 wide screen shows 20 of the 64 needed, so it is moved to x 720.
    if (across >= std::min(kGrabWidth, p.w) && down >= std::min(kGrabHeight, p.h)) return p;
  }
  const screen_area& first = screens.front();
  // The minimum is applied last and wins over the screen's size.
  p.w = std::max(min_w, std::min(p.w, first.w));
  p.h = std::max(min_h, std::min(p.h, first.h));
  p.x = first.x + (first.w - p.w) / 2;
  p.y = first.y + (first.h - p.h) / 2;
  return p;
}

std::vector<screen_area> current_screens() {
  std::vector<screen_area> out;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r;
    // Displays that cannot be queried are left out; if none remain, visible_place() returns the
    // place unchanged.
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}

void place_again(SDL_Window* window, const window_place& place) {
  if (!window) return;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  if (x != place.x || y != place.y) SDL_SetWindowPosition(window, place.x, place.y);
}

void remember_window_place(SDL_Window* window) {
  if (!window) return;
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN))
    return;  // the last plain place stays
  window_place p;
  SDL_GetWindowPosition(window, &p.x, &p.y);
  SDL_GetWindowSize(window, &p.w, &p.h);
  if (p.w > 0 && p.h > 0) save_window_place(window_place_file(), p);
}

std::pair<int, int> first_window_size(double width_per_height) {
  int w = 480, h = 720;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    h = static_cast<int>(usable.h * 0.85);
    w = static_cast<int>(h * width_per_height);
    // Too wide for the display, so the width now sets the height. With 400 by 1000 usable and a
    // ratio of 0.5, 425 by 850 becomes 380 by 760.
    if (w > usable.w * 0.95) {
      w = static_cast<int>(usable.w * 0.95);
      h = static_cast<int>(w / width_per_height);
    }
  }
  return {w, h};
}

}  // namespace corevia::sdl
