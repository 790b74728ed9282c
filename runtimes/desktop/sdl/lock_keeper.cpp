#include "runtimes/desktop/sdl/lock_keeper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "runtimes/common/posix/folder_lock.h"

namespace corevia::sdl {

lock_keeper::lock_keeper(std::filesystem::path folder, int lock_fd, std::function<void()> retaken)
    : folder_(std::move(folder)), fd_(lock_fd), retaken_(std::move(retaken)) {}

bool lock_keeper::check() {
  if (fd_ < 0 || lost_) return !lost_;
  struct stat held {}, named {};
  const std::filesystem::path file = folder_ / folder_lock::kFileName;
  if (::fstat(fd_, &held) == 0 && ::lstat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino)
    return true;
  struct stat folder {};
  if (::stat(folder_.c_str(), &folder) != 0) {
    std::fprintf(stderr,
                 "corevia: the data folder %s was removed while Corevia was open; it is made again, and "
                 "what is saved from now on is kept there\n",
                 folder_.c_str());
    std::error_code ec;
    std::filesystem::create_directories(folder_.parent_path(), ec);
    ::mkdir(folder_.c_str(), 0700);
  } else {
    std::fprintf(stderr, "corevia: %s was removed while Corevia was open; the lock is taken again\n",
                 file.c_str());
  }
  folder_lock fresh;
  if (fresh.take(folder_) != folder_lock::outcome::held) {
    std::fprintf(stderr, "corevia: another Corevia took the data folder %s\n", folder_.c_str());
    lost_ = true;
    return false;
  }
  // Into the same descriptor: the open lock is shared, and stays when
  // `fresh` closes its own.
  if (::dup2(fresh.descriptor(), fd_) < 0) {
    lost_ = true;
    return false;
  }
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  if (retaken_) retaken_();
  return true;
}

}  // namespace corevia::sdl
