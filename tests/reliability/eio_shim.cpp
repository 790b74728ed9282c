// Preloaded into a real corevia-play: makes stat() and open() of one file
// fail with EIO, for a stretch of calls, as a failing disk does.
//   COREVIA_EIO_PATH   the file (as the program names it)
//   COREVIA_EIO_AFTER  calls on it let through first (default 0)
//   COREVIA_EIO_FAILS  calls failed after those (default: all)
//   COREVIA_EIO_COUNT  a file the number of calls is written to at exit
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long calls = 0;

bool fails(const char* path) {
  static const char* target = std::getenv("COREVIA_EIO_PATH");
  if (!target || !path || std::strcmp(path, target) != 0) return false;
  static const long after = std::getenv("COREVIA_EIO_AFTER") ? std::atol(std::getenv("COREVIA_EIO_AFTER")) : 0;
  static const long count = std::getenv("COREVIA_EIO_FAILS") ? std::atol(std::getenv("COREVIA_EIO_FAILS")) : -1;
  const long n = calls++;
  return n >= after && (count < 0 || n < after + count);
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

struct count_writer {
  ~count_writer() {
    if (const char* out = std::getenv("COREVIA_EIO_COUNT")) {
      if (FILE* f = std::fopen(out, "w")) {
        std::fprintf(f, "%ld\n", calls);
        std::fclose(f);
      }
    }
  }
} write_count_at_exit;

int open_with(const char* name, const char* path, int flags, va_list args) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) mode = static_cast<mode_t>(va_arg(args, int));
  if (fails(path)) {
    errno = EIO;
    return -1;
  }
  return next<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int stat(const char* path, struct stat* st) {
  if (fails(path)) {
    errno = EIO;
    return -1;
  }
  return next<int (*)(const char*, struct stat*)>("stat")(path, st);
}

int stat64(const char* path, struct stat64* st) {
  if (fails(path)) {
    errno = EIO;
    return -1;
  }
  return next<int (*)(const char*, struct stat64*)>("stat64")(path, st);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = open_with("open", path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = open_with("open64", path, flags, args);
  va_end(args);
  return fd;
}

}  // extern "C"
