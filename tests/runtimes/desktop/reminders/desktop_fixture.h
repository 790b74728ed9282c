// A fresh folder per test, removed afterwards.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace corevia::desktop {

struct temp_folder {
  temp_folder() {
    static std::atomic<int> count{0};
    // The process id keeps test programs running side by side apart, and the counter keeps apart
    // the folders within one of them.
    path = std::filesystem::temp_directory_path() /
           ("corevia-desktop-" + std::to_string(::getpid()) + "-" + std::to_string(count++));
    // An earlier run with the same process id may have left its folder behind.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~temp_folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// A file that cannot be opened reads as an empty string.
inline std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace corevia::desktop
