#include "runtimes/desktop/reminders/reminder_lock.h"

#include "runtimes/common/posix/system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace corevia::desktop {

reminder_lock::reminder_lock(const std::filesystem::path& folder, reminder_lock_kind kind,
                             int patience_ms) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat st {};
  fd_ = posix::open_regular(folder / kFileName, O_RDWR | O_CREAT, st);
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
