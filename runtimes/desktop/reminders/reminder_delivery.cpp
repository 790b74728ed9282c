/*
 * Shows the due reminders as one notification and works out when to run again. deliver_due() takes
 * the book lock twice: first to collect what is due, then, once the notifier has answered, to load
 * the book afresh and remove what was shown. wake_for() builds on next_to_show() and turns a time
 * already reached into a retry.
 */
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

std::optional<date_time> wake_for(const reminder_book& book, date_time now,
                                  const shown_reminders* shown) {
  const std::optional<date_time> next = next_to_show(book, now, shown);
  if (!next) return std::nullopt;
  // add_days counts in days, so 5 minutes are 5 / 1440 of one; kRetryMinutes is a double, which
  // keeps the division from giving 0.
  return *next > now ? *next : add_days(now, kRetryMinutes / (24 * 60));
}

}  // namespace

std::optional<date_time> next_to_show(const reminder_book& book, date_time now,
                                      const shown_reminders* shown) {
  std::optional<date_time> next;
  for (const reminder& r : book.pending()) {
    date_time at = r.fire_time;
    // One that fired at 09:00 today but is remembered until 09:00 tomorrow counts as tomorrow's,
    // so it causes no wake-up before then.
    if (shown)
      if (const std::optional<date_time> until = shown->remembered_until(r, now)) at = std::max(at, *until);
    if (!next || at < *next) next = at;
  }
  return next;
}

delivery deliver_due(file_system& files, const std::filesystem::path& folder,
                     reminder_notifier& notifier, date_time now, shown_reminders* shown) {
  delivery result;
  std::vector<reminder> due;
  {
    const reminder_lock lock(folder, reminder_lock_kind::book, kBookPatienceMs);
    reminder_book book(files, folder);
    book.load();
    due = book.due(now);
    if (shown) std::erase_if(due, [&](const reminder& r) { return shown->contains(r, now); });
    if (due.empty()) {
      result.next_wake = wake_for(book, now, shown);
      return result;
    }
  }
  // The latest speaks for all of them.
  const reminder& latest = due.back();
  if (!notifier.show(latest, due.size())) {
    result.failed = true;
    // next_wake() takes the book lock itself; the one above was released at the end of its block.
    result.next_wake = next_wake(files, folder, now, shown);
    return result;
  }
  const reminder_lock lock(folder, reminder_lock_kind::book, kBookPatienceMs);
  // Read again: Corevia may have added one meanwhile.
  reminder_book book(files, folder);
  book.load();
  // Counted after the second load, so one added meanwhile does not distort the result: 6 before
  // and 4 after make 2 delivered.
  const std::size_t before = book.pending().size();
  const bool rewritten = book.remove(due);
  result.delivered = rewritten ? before - book.pending().size() : 0;
  if (!rewritten) {
    // Still in the file: remembered, so not shown again.
    result.kept = due.size();
    if (shown) shown->add(due, now);
    // The book as the file has it.
    book.load();
  } else if (shown) {
    shown->forget(due);
  }
  // The lock is still held and the book loaded, hence wake_for() and not next_wake().
  result.next_wake = wake_for(book, now, shown);
  return result;
}

std::optional<date_time> next_wake(file_system& files, const std::filesystem::path& folder,
                                   date_time now, const shown_reminders* shown) {
  const reminder_lock lock(folder, reminder_lock_kind::book, kBookPatienceMs);
  reminder_book book(files, folder);
  book.load();
  return wake_for(book, now, shown);
}

}  // namespace corevia::desktop
