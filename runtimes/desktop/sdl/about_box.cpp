/*
 * Builds the version line and the About text around it, and shows that text in SDL's simple
 * message box, which blocks until it is closed. A box that cannot be opened is only logged, and
 * the caller carries on as after a closed one.
 */
#include "runtimes/desktop/sdl/about_box.h"

#include <SDL2/SDL.h>

namespace corevia::sdl {

std::string version_line() { return std::string("Corevia ") + COREVIA_VERSION; }

std::string about_text(const std::filesystem::path& data_folder) {
  return version_line() +
         "\nAn adaptive sit-up coach. It shows sponsor messages.\n\n"
         "Copyright (C) 2026 Corevia Team. All rights reserved.\n"
         "The text face is DejaVu Sans (fonts-dejavu-core).\n\n"
         "Your records are kept in:\n" +
         data_folder.string();
}

void show_about(SDL_Window* window, const std::filesystem::path& data_folder) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "About Corevia", about_text(data_folder).c_str(),
                               window) != 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "no About box: %s", SDL_GetError());
}

}  // namespace corevia::sdl
