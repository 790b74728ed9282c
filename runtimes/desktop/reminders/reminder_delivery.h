// Delivering due reminders: what corevia-remind does each time it runs.
//
// Everything due makes one notification, with the title and message of
// the latest of them. The delivered reminders leave reminders.txt only
// once the notification service has taken the notification; otherwise
// they stay and are tried again at the next wake-up, kRetryMinutes later.
// Shown ones that cannot leave the file (a full disk) are remembered
// (shown_reminders) and not shown again within a day. No SDL, no D-Bus:
// the notifier is handed in.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "core/file_system.h"
#include "runtimes/common/reminder_book.h"
#include "runtimes/desktop/reminders/shown_reminders.h"

namespace corevia::desktop {

// Puts one notification on the desktop; true once the notification service
// has taken it.
class reminder_notifier {
 public:
  virtual ~reminder_notifier() = default;
  // `shown` stands for `count` due reminders.
  virtual bool show(const reminder& shown, std::size_t count) = 0;
};

struct delivery {
  std::size_t delivered = 0;  // reminders taken off the book
  bool failed = false;        // some were due but could not be shown
  std::size_t kept = 0;       // shown, but the file could not be rewritten
  std::optional<date_time> next_wake;  // when to run again; none: nothing pending
};

inline constexpr double kRetryMinutes = 5;

// Shows what is due at `now` and removes it from the book. The book lock
// is held only around reading and rewriting the file, never while the
// notification service is called. What `shown` remembers is not shown.
delivery deliver_due(file_system& files, const std::filesystem::path& folder,
                     reminder_notifier& notifier, date_time now, shown_reminders* shown = nullptr);

// The earliest time something in `book` is to be shown: its earliest fire
// time, for one `shown` remembers the end of that memory; may have passed.
std::optional<date_time> next_to_show(const reminder_book& book, date_time now,
                                      const shown_reminders* shown);

// When corevia-remind must run next for the book as it is now: its
// earliest fire time (for one `shown` remembers, the end of that memory);
// when that time has passed (its reminders could not be shown), now + the
// retry delay.
std::optional<date_time> next_wake(file_system& files, const std::filesystem::path& folder,
                                   date_time now, const shown_reminders* shown = nullptr);

}  // namespace corevia::desktop
