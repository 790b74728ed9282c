/*
 * Picks the per-user storage path from the environment, taking a variable that is set but empty as
 * unset, with the working directory as last resort.
 */
#include "platform/desktop/data_folder.h"

#include <cstdlib>

namespace corevia::desktop {

std::filesystem::path data_folder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "corevia";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "corevia";
  return std::filesystem::current_path() / "corevia-data";
}

}  // namespace corevia::desktop
