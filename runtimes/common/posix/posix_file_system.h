// The real file system on POSIX (Linux desktops, the headless driver, and
// emscripten's file layer on the web).
//
// Supports: non-blocking reads that refuse anything but a regular file,
// "missing" only for ENOENT, symlinks followed to their final target,
// exclusive creation of new files, writes past a file-size limit failing
// (SIGXFSZ is ignored once one exists) instead of ending the process.
#pragma once

#include "core/file_system.h"

namespace corevia {

class posix_file_system final : public file_system {
 public:
  posix_file_system();

  file_read read(const std::filesystem::path& path) override;
  file_stat identify(const std::filesystem::path& path) override;
  file_open open_reader(const std::filesystem::path& path) override;
  std::filesystem::path resolve(const std::filesystem::path& path) override;
  int open_new(const std::filesystem::path& path) override;
  bool write(int handle, std::string_view bytes) override;
  bool write_all(int handle, std::span<const std::string_view> pieces) override;
  void start_sync(int handle) override;
  std::unique_ptr<file_reader> reader_of(int handle) override;
  int open_spare(const std::filesystem::path& path) override;
  bool resize(int handle, std::size_t size) override;
  swap exchange(const std::filesystem::path& a, const std::filesystem::path& b) override;
  bool overwrite(const std::filesystem::path& path, std::string_view bytes) override;
  bool sync(int handle) override;
  bool close(int handle) override;
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool sync_folder(const std::filesystem::path& folder) override;
  bool remove(const std::filesystem::path& path) override;
  bool make_folder(const std::filesystem::path& folder) override;
  std::vector<std::string> list(const std::filesystem::path& folder) override;
  long process_id() override;
  bool process_alive(long pid) override;
};

}  // namespace corevia
