/*
 * Works out the data and cache folders from the environment, falling back on the user's home. Each
 * variable is read through environment_path(), so an unset, empty or relative one counts as
 * missing and the next choice is tried.
 */
#include "runtimes/desktop/reminders/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace corevia::desktop {

std::filesystem::path environment_path(const char* name) {
  const char* v = std::getenv(name);
  if (!v || *v != '/') return {};
  return v;
}

std::filesystem::path home_folder() {
  if (std::filesystem::path home = environment_path("HOME"); !home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no size to suggest. The strings of `entry` live in this buffer,
  // so pw_dir is copied into the returned path before the buffer goes.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

std::filesystem::path data_folder() {
  if (std::filesystem::path xdg = environment_path("XDG_DATA_HOME"); !xdg.empty()) return xdg / "corevia";
  if (std::filesystem::path home = home_folder(); !home.empty()) return home / ".local" / "share" / "corevia";
  std::error_code ec;
  return std::filesystem::current_path(ec) / "corevia-data";
}

std::filesystem::path cache_folder() {
  if (std::filesystem::path xdg = environment_path("XDG_CACHE_HOME"); !xdg.empty()) return xdg / "corevia";
  if (std::filesystem::path home = home_folder(); !home.empty()) return home / ".cache" / "corevia";
  return {};
}

}  // namespace corevia::desktop
