// The desktop's folders for Corevia, by the XDG base directory rules: a
// variable holding a relative path is ignored, as if unset, so that where
// the records live never depends on the folder Corevia was started from.
#pragma once

#include <filesystem>

namespace corevia::desktop {

// The variable's value when it is an absolute path, else empty.
std::filesystem::path environment_path(const char* name);

// $HOME when absolute, else the user's home in the password database, else
// empty.
std::filesystem::path home_folder();

// The private storage folder (save file, reminders): $XDG_DATA_HOME/corevia,
// else ~/.local/share/corevia; with no home at all, corevia-data in the
// working folder.
std::filesystem::path data_folder();

// The cache folder: $XDG_CACHE_HOME/corevia, else ~/.cache/corevia; empty
// with no home.
std::filesystem::path cache_folder();

}  // namespace corevia::desktop
