#include "runtimes/desktop/sdl/motion_setting.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace corevia::sdl {

namespace {

std::string trimmed(std::string s) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), space));
  s.erase(std::find_if_not(s.rbegin(), s.rend(), space).base(), s.end());
  return s;
}

// The value of `key` in an INI-like file, the last one if it is there
// more than once; empty when it is not.
std::string value_of(const std::filesystem::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string found;
  std::string line;
  for (int n = 0; n < 10000 && std::getline(in, line); ++n) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || trimmed(line.substr(0, eq)) != key) continue;
    found = trimmed(line.substr(eq + 1));
  }
  return found;
}

}  // namespace

bool desktop_reduces_motion(const std::filesystem::path& config_folder) {
  if (config_folder.empty()) return false;
  for (const char* gtk : {"gtk-4.0", "gtk-3.0"}) {
    const std::string v = value_of(config_folder / gtk / "settings.ini", "gtk-enable-animations");
    if (v == "false" || v == "0") return true;
  }
  const std::string factor = value_of(config_folder / "kdeglobals", "AnimationDurationFactor");
  return !factor.empty() && std::strtod(factor.c_str(), nullptr) == 0 &&
         factor.find_first_not_of("0.") == std::string::npos;
}

std::filesystem::path user_config_folder() {
  // A relative value is ignored, as the base directory rules say.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return std::filesystem::path(home) / ".config";
  return {};
}

}  // namespace corevia::sdl
