// One Corevia per data folder: an exclusive lock on the folder, held for the
// life of the process, so two instances can never interleave their writes
// (and corevia-remind knows when the app is running).
#pragma once

#include <chrono>
#include <filesystem>

namespace corevia {

class folder_lock {
 public:
  static constexpr const char* kFileName = "corevia.lock";

  enum class outcome {
    held,      // this process holds the lock
    busy,      // another process held it for the whole wait
    unusable,  // the lock file cannot be made (a read-only folder): nothing can be written anyway
  };

  folder_lock() = default;
  folder_lock(folder_lock&& other) noexcept;
  folder_lock& operator=(folder_lock&& other) noexcept;
  folder_lock(const folder_lock&) = delete;
  folder_lock& operator=(const folder_lock&) = delete;
  ~folder_lock();

  // Tries to take the lock of `folder` (made when missing) for up to `wait`.
  outcome take(const std::filesystem::path& folder,
               std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  bool held() const { return fd_ >= 0; }
  // The descriptor of the held lock (-1 when none), for handing the lock to
  // a helper that works for this process (corevia-remind --for-app).
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace corevia
