#include "platform/desktop/reminder_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace corevia::desktop {

namespace {

template <typename F>
auto retry(F call) {
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

// Opens without blocking (a FIFO with no writer would wait forever) and
// keeps the descriptor only for a regular file.
int open_regular(const std::filesystem::path& path, int flags) {
  const int fd = retry([&] { return ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600); });
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<std::string> reminder_files::read(const std::filesystem::path& path) {
  const int fd = open_regular(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[64 * 1024];
  while (bytes.size() < kMaxBytes) {
    const std::size_t want = std::min(sizeof buffer, kMaxBytes - bytes.size());
    const ssize_t n = retry([&] { return ::read(fd, buffer, want); });
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // A cut-off last line is not read as a whole one.
  if (bytes.size() >= kMaxBytes) bytes.erase(bytes.rfind('\n') + 1);
  return bytes;
}

reminder_lock::reminder_lock(const std::filesystem::path& folder, reminder_lock_kind kind,
                             int patience_ms) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  fd_ = open_regular(folder / kFileName, O_RDWR | O_CREAT);
  if (fd_ < 0) return;
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(kind);
  range.l_len = 1;
  // Polled rather than waited on, so a holder that hangs costs at most the
  // patience.
  for (int waited = 0;; waited += 5) {
    if (::fcntl(fd_, F_OFD_SETLK, &range) == 0) {
      held_ = true;
      return;
    }
    if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || waited >= patience_ms) return;
    const timespec pause{0, 5'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

reminder_lock::~reminder_lock() {
  if (fd_ >= 0) ::close(fd_);  // closing the description releases its locks
}

}  // namespace corevia::desktop
