// The desktop's private storage folder for Corevia (save file, reminders).
#pragma once

#include <filesystem>

namespace corevia::desktop {

// $XDG_DATA_HOME/corevia, else ~/.local/share/corevia.
std::filesystem::path data_folder();

}  // namespace corevia::desktop
