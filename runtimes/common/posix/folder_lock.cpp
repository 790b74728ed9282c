/*
 * Keeps an exclusive flock on a file in the folder for as long as the object owns its descriptor.
 * take stores the descriptor only once the lock is won and closes it on every other way out. A
 * move leaves -1 behind, so only one object closes it.
 */
#include "runtimes/common/posix/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace corevia {

folder_lock::folder_lock(folder_lock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

folder_lock& folder_lock::operator=(folder_lock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

folder_lock::~folder_lock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

folder_lock::outcome folder_lock::take(const std::filesystem::path& folder,
                                       std::chrono::milliseconds wait) {
  if (fd_ >= 0) return outcome::held;
  std::error_code ec;
  // An error is not looked at here: without the folder the open below fails and gives `unusable`.
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return outcome::unusable;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return outcome::held;
    }
    // Held elsewhere or interrupted by a signal: both are worth another try.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      ::close(fd);
      return outcome::unusable;
    }
    // Checked after the attempt, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return outcome::busy;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

}  // namespace corevia
