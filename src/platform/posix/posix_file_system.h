// The real file system on POSIX (Linux desktops, the headless driver, and
// emscripten's file layer on the web).
#pragma once

#include "core/file_system.h"

namespace corevia {

class posix_file_system final : public file_system {
 public:
  std::optional<std::string> read(const std::filesystem::path& path) override;
  std::optional<file_identity> identify(const std::filesystem::path& path) override;
  int open_new(const std::filesystem::path& path) override;
  bool write(int handle, std::string_view bytes) override;
  bool sync(int handle) override;
  bool close(int handle) override;
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool sync_folder(const std::filesystem::path& folder) override;
  bool remove(const std::filesystem::path& path) override;
  bool make_folder(const std::filesystem::path& folder) override;
};

}  // namespace corevia
