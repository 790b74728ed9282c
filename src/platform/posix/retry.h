#pragma once

#include <cerrno>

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

}  // namespace corevia::posix
