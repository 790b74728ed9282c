// A data folder laid out afresh for each run, what is on disk in it, and
// a comparison of two save files key by key.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/durable_replace.h"
#include "core/save_store.h"
#include "play_session.h"
#include "save_steps.h"

namespace corevia::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}

inline std::string shown(const std::optional<std::string>& file) {
  return file ? "\"" + *file + "\"" : "(no file)";
}

inline key_name save1(std::string_view key) { return {std::string(keys::kSave1), std::string(key)}; }

// Everything readable in `before` reads the same in `after`, but `may_change`.
inline void expect_kept(const std::string& before, const std::string& after,
                        const std::set<key_name>& may_change) {
  const auto now = values_of(after);
  for (const auto& [name, value] : values_of(before)) {
    if (may_change.contains(name)) continue;
    const auto it = now.find(name);
    EXPECT_TRUE(it != now.end() && it->second == value)
        << name.first << '/' << name.second << " was \"" << value << "\"";
  }
}

// Prefers a RAM-backed folder: the walks make thousands of files, and a
// simulated power loss needs no real disk.
class data_folder {
 public:
  data_folder() {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    std::string pattern =
        ((std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0)
             ? shm
             : std::filesystem::temp_directory_path()) /
        "corevia-reliability-XXXXXX";
    root_ = ::mkdtemp(pattern.data()) ? pattern : "";
    std::filesystem::create_directory(path());
  }
  ~data_folder() {
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ec);
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  data_folder(const data_folder&) = delete;
  data_folder& operator=(const data_folder&) = delete;
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path() const { return root_ / "data"; }
  std::filesystem::path save() const { return path() / save_store::kFileName; }
  std::filesystem::path temp() const { return path() / save_store::kTempName; }

  // Empties the folder, then writes the save file and a leftover temporary
  // file; or removes the folder.
  void lay_out(const std::optional<std::string>& save, const std::optional<std::string>& temp = {},
               bool folder = true) const {
    std::error_code ec;
    if (!folder) {
      std::filesystem::remove_all(path(), ec);
      return;
    }
    std::filesystem::create_directory(path(), ec);
    for (const auto& entry : std::filesystem::directory_iterator(path(), ec))
      if (entry.path() != this->save() && entry.path() != this->temp()) std::filesystem::remove_all(entry, ec);
    const auto put = [&](const std::filesystem::path& p, const std::optional<std::string>& bytes) {
      if (bytes) {
        write_file(p, *bytes);
      } else {
        std::filesystem::remove(p, ec);
      }
    };
    put(this->save(), save);
    put(this->temp(), temp);
  }
  std::optional<std::string> save_on_disk() const {
    if (!std::filesystem::exists(save())) return std::nullopt;
    return read_file(save());
  }
  // Any temporary file of the save, whichever process named it.
  bool temp_on_disk() const {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path(), ec))
      if (is_temp_of(e.path().filename().string(), save_store::kFileName)) return true;
    return false;
  }
  // What a launch must not leave: a temporary file of the save other than
  // this process's own spare (the file a save replaced, kept to be written
  // over), more than one, or a spare that is the save itself.
  bool stray_temp_on_disk() const {
    const std::string own = std::string(save_store::kFileName) + ".tmp-" + std::to_string(::getpid());
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path(), ec)) {
      const std::string name = e.path().filename().string();
      if (!is_temp_of(name, save_store::kFileName)) continue;
      if (name != own || std::filesystem::equivalent(e.path(), save(), ec)) return true;
    }
    return false;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace corevia::testing
