// The locks that let Corevia and corevia-remind share reminders.txt.
#pragma once

#include <filesystem>

namespace corevia::desktop {

// Advisory locks on reminders.lock in the storage folder, one byte each
// (open-file-description locks: they hold between processes and between
// two holders in one process alike, and go with the holder when it dies).
enum class reminder_lock_kind {
  book = 0,     // a read-change-write of reminders.txt: milliseconds
  deliver = 1,  // due reminders being shown and removed
  arm = 2,      // the wake-up files being rewritten
  wait = 3,     // held for its life by the corevia-remind that waits
};

class reminder_lock {
 public:
  // Waits for the lock up to `patience_ms` (0: a single try). A lock file
  // that cannot be made, or is not a regular file, gives no lock.
  reminder_lock(const std::filesystem::path& folder, reminder_lock_kind kind, int patience_ms);
  ~reminder_lock();
  reminder_lock(const reminder_lock&) = delete;
  reminder_lock& operator=(const reminder_lock&) = delete;

  bool held() const { return held_; }

  static constexpr const char* kFileName = "reminders.lock";

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace corevia::desktop
