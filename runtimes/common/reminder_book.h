// The scheduled reminders, kept in reminders.txt beside the save file, so
// resetting the app (which deletes savedata.ini) leaves them in place. The
// desktop and the web runtime keep the same book. On the desktop Corevia
// adds to it and corevia-remind delivers from it, each under the book lock
// (reminder_locks), so neither loses the other's change.
//
// Supports: adding (an exact repeat is kept once), the reminders due at a
// time, removing what was delivered, at most kMaxReminders entries (the
// latest fire times are kept), surviving restarts; every change replaces
// the file atomically and durably (durable_replace). A reminders.txt that
// exists but cannot be read (not a regular file, no permission) is never
// written over: the book then lives for this run only. Does not: show
// anything, cancel or edit a reminder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "platform/platform.h"
#include "runtimes/common/reminder_list.h"

namespace corevia {

class reminder_book {
 public:
  static constexpr std::string_view kFileName = "reminders.txt";
  static constexpr std::size_t kMaxReminders = corevia::kMaxReminders;

  reminder_book(file_system& files, std::filesystem::path folder);

  // Reads the file; a missing or unreadable one is an empty book.
  void load();
  // False when the file could not be replaced (the reminder is still kept
  // for this run).
  bool add(reminder r);
  // The reminders due at `now`, earliest first; the book is not changed.
  std::vector<reminder> due(date_time now) const;
  // Removes each of `delivered` once; false when the file could not be
  // replaced.
  bool remove(const std::vector<reminder>& delivered);
  // The reminders due at `now`, earliest first, removed from the book.
  std::vector<reminder> take_due(date_time now);
  // The earliest fire time in the book.
  std::optional<date_time> next_fire_time() const;

  const std::vector<reminder>& pending() const { return pending_; }
  // Whether the file was there but could not be read, so it is left alone.
  bool refused() const { return refused_; }

  static std::string serialise(const std::vector<reminder>& list);
  // Lines that cannot be read are skipped; of more than kMaxReminders the
  // latest are kept, in file order.
  static std::vector<reminder> parse(std::string_view text);

 private:
  bool save();

  file_system& files_;
  std::filesystem::path folder_;
  std::vector<reminder> pending_;
  bool refused_ = false;
};

}  // namespace corevia
