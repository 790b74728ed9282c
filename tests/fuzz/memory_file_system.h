// A file system held in memory, so a fuzzing run does no disk I/O.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace corevia::fuzzing {

// Keeps each file as one string under its path, so a write shows to readers at once, without
// waiting for sync or close. Creating, writing or removing stamps the path with the next tick of
// one shared counter, and a rename carries the stamp to the new path. The stamp and the size make
// up the identity by which a caller can tell that a file changed. Folders are not stored; a
// listing is worked out from the parents of the file paths.
class memory_file_system final : public file_system {
 public:
  std::map<std::filesystem::path, std::string> files;
  int replaces = 0;  // renames onto a path, i.e. committed writes
  std::map<std::filesystem::path, int> replaces_of;

  file_read read(const std::filesystem::path& path) override {
    const auto f = files.find(path);
    if (f == files.end()) return {file_state::missing, {}};
    return {file_state::found, f->second};
  }
  file_stat identify(const std::filesystem::path& path) override {
    const auto f = files.find(path);
    if (f == files.end()) return {file_state::missing, {}};
    const auto v = versions_.find(path);
    // Text put straight into the files map has no stamp and reports version 0. Replacing it there
    // with text of the same length leaves the identity unchanged.
    return {file_state::found, file_identity{1, v == versions_.end() ? 0 : v->second, f->second.size(), 0, 0}};
  }
  std::filesystem::path resolve(const std::filesystem::path& path) override { return path; }
  int open_new(const std::filesystem::path& path) override {
    // An existing path is refused, so two writers cannot both create the same temporary name.
    if (files.contains(path)) return -1;
    files[path].clear();
    touch(path);
    open_[++next_handle_] = path;
    return next_handle_;
  }
  bool write(int handle, std::string_view bytes) override {
    const auto h = open_.find(handle);
    if (h == open_.end()) return false;
    // A handle stands for a path, not for the file's contents. A write after a rename would create
    // the old path again, so close the handle first.
    files[h->second].append(bytes);
    touch(h->second);
    return true;
  }
  bool sync(int handle) override { return open_.contains(handle); }
  bool close(int handle) override { return open_.erase(handle) == 1; }
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    const auto f = files.find(from);
    if (f == files.end()) return false;
    // The bytes are taken out before the erase, which ends the iterator's life, and the target is
    // filled last.
    std::string bytes = std::move(f->second);
    files.erase(f);
    files[to] = std::move(bytes);
    // A renamed file keeps its identity, as an inode does.
    const unsigned long long moved = versions_[from];
    versions_.erase(from);
    // A seeded target has version 0. A temporary file gets 1 when opened and 2 at its first write,
    // so after the rename the target reports 2.
    versions_[to] = moved;
    ++replaces;
    ++replaces_of[to];
    return true;
  }
  bool sync_folder(const std::filesystem::path&) override { return true; }
  bool remove(const std::filesystem::path& path) override {
    // Removing a path that does not exist also succeeds.
    files.erase(path);
    touch(path);
    return true;
  }
  bool make_folder(const std::filesystem::path&) override { return true; }
  std::vector<std::string> list(const std::filesystem::path& folder) override {
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files)
      if (path.parent_path() == folder) names.push_back(path.filename().string());
    return names;
  }
  long process_id() override { return 1; }
  bool process_alive(long pid) override { return pid == 1; }

 private:
  void touch(const std::filesystem::path& path) { versions_[path] = ++clock_; }

  std::map<int, std::filesystem::path> open_;
  std::map<std::filesystem::path, unsigned long long> versions_;
  unsigned long long clock_ = 0;
  int next_handle_ = 0;
};

}  // namespace corevia::fuzzing
