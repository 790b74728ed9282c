// The file operations under the save store. Everything the store does to
// the disk goes through this seam, so a test can fail or cut off any call;
// each runtime provides the real one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corevia {

// Identifies one version of a file: a rename over it, a rewrite or a
// delete changes at least one part.
struct file_identity {
  unsigned long long device = 0, inode = 0, size = 0;
  long long mtime_ns = 0, ctime_ns = 0;
  friend bool operator==(const file_identity&, const file_identity&) = default;
};

class file_system {
 public:
  virtual ~file_system() = default;

  // Whole-file read; nullopt when the file is missing or unreadable.
  virtual std::optional<std::string> read(const std::filesystem::path& path) = 0;
  virtual std::optional<file_identity> identify(const std::filesystem::path& path) = 0;

  // The steps of a durable replace. Each returns false on failure.
  // open_new creates or truncates the file for writing, returning a handle
  // (negative on failure).
  virtual int open_new(const std::filesystem::path& path) = 0;
  virtual bool write(int handle, std::string_view bytes) = 0;
  virtual bool sync(int handle) = 0;
  virtual bool close(int handle) = 0;
  virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual bool sync_folder(const std::filesystem::path& folder) = 0;
  virtual bool remove(const std::filesystem::path& path) = 0;
  virtual bool make_folder(const std::filesystem::path& folder) = 0;
};

}  // namespace corevia
