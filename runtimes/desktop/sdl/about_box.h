// The About box (F1): the version, the licence and the data folder, in a
// box of the desktop's own over the window, closed with Return or Escape.
// Nothing on the canvas moves for it. While it shows, the frames wait.
#pragma once

#include <filesystem>
#include <string>

struct SDL_Window;

namespace corevia::sdl {

// "Corevia VERSION", as --version prints it.
std::string version_line();
// The box's text.
std::string about_text(const std::filesystem::path& data_folder);
// Shows the box over `window` until it is closed.
void show_about(SDL_Window* window, const std::filesystem::path& data_folder);

}  // namespace corevia::sdl
