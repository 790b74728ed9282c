// System calls as the POSIX backends make them.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace corevia::posix {

// Calls `call` again while it fails with EINTR: a signal (a timer, SIGCHLD)
// must not read as an I/O error.
template <typename F>
auto retry(F call) {
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

// Opens without blocking (a FIFO with no writer would wait forever) and
// keeps the descriptor only for a regular file, whose status goes to `st`.
// Else -1, with errno ENOENT only when there is nothing at `path`.
inline int open_regular(const std::filesystem::path& path, int flags, struct stat& st) {
  const int fd = retry([&] { return ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600); });
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace corevia::posix
