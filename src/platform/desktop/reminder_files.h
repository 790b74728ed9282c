// The disk under the reminder book, and the locks that let Corevia and
// corevia-remind share reminders.txt.
//
// Reading never blocks and never reads what is not a regular file: the
// file is opened with O_NONBLOCK, so a FIFO or a device put in its place
// opens at once and is then refused, and anything else but a regular file
// reads as unreadable. At most kMaxBytes are read. The writing steps are
// the durable ones of posix_file_system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/file_system.h"
#include "platform/posix/posix_file_system.h"

namespace corevia::desktop {

class reminder_files final : public file_system {
 public:
  // A hundred reminders take about 10 KB; what lies past this is not read.
  static constexpr std::size_t kMaxBytes = 1 << 20;

  std::optional<std::string> read(const std::filesystem::path& path) override;
  std::optional<file_identity> identify(const std::filesystem::path& path) override {
    return disk_.identify(path);
  }
  int open_new(const std::filesystem::path& path) override { return disk_.open_new(path); }
  bool write(int handle, std::string_view bytes) override { return disk_.write(handle, bytes); }
  bool sync(int handle) override { return disk_.sync(handle); }
  bool close(int handle) override { return disk_.close(handle); }
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return disk_.rename(from, to);
  }
  bool sync_folder(const std::filesystem::path& folder) override { return disk_.sync_folder(folder); }
  bool remove(const std::filesystem::path& path) override { return disk_.remove(path); }
  bool make_folder(const std::filesystem::path& folder) override { return disk_.make_folder(folder); }

 private:
  posix_file_system disk_;
};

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
