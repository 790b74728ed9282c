#include "runtimes/desktop/reminders/reminder_delivery.h"

#include <algorithm>

#include "core/date_time.h"
#include "runtimes/desktop/reminders/reminder_lock.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia::desktop {

namespace {

// The book is held for file work only, milliseconds; a holder that hangs
// costs this much at most.
constexpr int kBookPatienceMs = 2000;

std::optional<date_time> wake_for(const reminder_book& book, date_time now) {
  const std::optional<date_time> next = book.next_fire_time();
  if (!next) return std::nullopt;
  return *next > now ? *next : add_days(now, kRetryMinutes / (24 * 60));
}

}  // namespace

delivery deliver_due(file_system& files, const std::filesystem::path& folder,
                     reminder_notifier& notifier, date_time now) {
  delivery result;
  std::vector<reminder> due;
  {
    const reminder_lock lock(folder, reminder_lock_kind::book, kBookPatienceMs);
    reminder_book book(files, folder);
    book.load();
    due = book.due(now);
    if (due.empty()) {
      result.next_wake = wake_for(book, now);
      return result;
    }
  }
  // The latest speaks for all of them.
  const reminder& latest = due.back();
  if (!notifier.show(latest, due.size())) {
    result.failed = true;
    result.next_wake = next_wake(files, folder, now);
    return result;
  }
  const reminder_lock lock(folder, reminder_lock_kind::book, kBookPatienceMs);
  // Read again: Corevia may have added one meanwhile.
  reminder_book book(files, folder);
  book.load();
  const std::size_t before = book.pending().size();
  book.remove(due);
  result.delivered = before - book.pending().size();
  result.next_wake = wake_for(book, now);
  return result;
}

std::optional<date_time> next_wake(file_system& files, const std::filesystem::path& folder,
                                   date_time now) {
  const reminder_lock lock(folder, reminder_lock_kind::book, kBookPatienceMs);
  reminder_book book(files, folder);
  book.load();
  return wake_for(book, now);
}

}  // namespace corevia::desktop
