/*
 * Writes reminders into the book and starts the helper program to arm wake-ups, deliver and show
 * notices. `delivering_` holds the pid of the delivery under way, so a second is not started
 * beside it, and no delivery starts before `look_at_`. The end of a delivery is noticed only in a
 * later deliver_due() call, which must therefore keep being made.
 */
#include "runtimes/desktop/reminders/reminder_handoff.h"

#include <cstdio>

#include "core/date_time.h"
#include "runtimes/common/reminder_book.h"
#include "runtimes/desktop/reminders/reminder_delivery.h"
#include "runtimes/desktop/reminders/reminder_lock.h"

namespace corevia::desktop {

reminder_handoff::reminder_handoff(std::filesystem::path folder, std::filesystem::path helper,
                                   int folder_lock_fd)
    : folder_(std::move(folder)), helper_(std::move(helper)), lock_fd_(folder_lock_fd) {}

std::filesystem::path reminder_handoff::default_helper() {
  const std::filesystem::path self = own_executable();
  return self.empty() ? std::filesystem::path{} : self.parent_path() / "corevia-remind";
}

void reminder_handoff::schedule(date_time fire_time, std::string_view title,
                                std::string_view message, std::string_view data) {
  {
    const reminder_lock lock(folder_, reminder_lock_kind::book, kBookPatienceMs);
    reminder_book book(files_, folder_);
    book.load();
    book.add({fire_time, std::string(title), std::string(message), std::string(data)});
  }
  if (!look_at_ || fire_time < *look_at_) look_at_ = fire_time;
  if (!helper_.empty() && children_.launch(helper_, {"--arm"}) < 0)
    std::fprintf(stderr, "corevia: cannot start %s\n", helper_.c_str());
}

void reminder_handoff::reread(date_time now, bool kept) {
  const reminder_lock lock(folder_, reminder_lock_kind::book, kBookPatienceMs);
  reminder_book book(files_, folder_);
  book.load();
  shown_.load(now);
  // The helper reports no more than an exit status, so what it showed is taken to be whatever is
  // due now.
  if (kept) shown_.add(book.due(now), now);
  look_at_ = next_to_show(book, now, &shown_);
  // Nothing pending: the next look is after the next schedule().
  if (!look_at_) look_at_ = add_days(now, 36500);
}

void reminder_handoff::deliver_due(date_time now) {
  children_.reap();
  if (delivering_ >= 0) {
    if (children_.running(delivering_)) return;
    // It ended: a failed delivery is tried again after the retry delay.
    const std::optional<int> status = children_.exit_status(delivering_);
    // A helper ended by a signal has no exit status, and that counts as not delivered, like any
    // code other than these two.
    const bool delivered = status == 0 || status == kKeptStatus;
    delivering_ = -1;
    reread(now, status == kKeptStatus);
    // reread() may leave a time already past here, and the helper would be started again in this
    // very call; a failure seen at 09:00 is retried from 09:05.
    if (!delivered && *look_at_ <= now) look_at_ = add_days(now, kRetryMinutes / (24 * 60));
  }
  // reread() always leaves a time in `look_at_`, even for an empty book, so it can be dereferenced
  // below.
  if (!look_at_) reread(now);
  if (*look_at_ > now || lock_fd_ < 0 || helper_.empty()) return;
  delivering_ = children_.launch(helper_, {"--for-app"}, lock_fd_);
  if (delivering_ < 0) {
    std::fprintf(stderr, "corevia: cannot start %s\n", helper_.c_str());
    // Without this delay each further call would try the failing start again.
    look_at_ = add_days(now, kRetryMinutes / (24 * 60));
  }
}

void reminder_handoff::notice(std::string_view text) {
  if (helper_.empty()) return;
  if (children_.launch(helper_, {"--notice", std::string(text)}) < 0)
    std::fprintf(stderr, "corevia: cannot start %s\n", helper_.c_str());
}

}  // namespace corevia::desktop
