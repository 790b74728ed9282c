/*
 * Runs deliver_due() on real files in a temporary folder, with a notifier that records instead of
 * showing. Each test puts reminders into the folder, calls deliver_due() with a chosen time, and
 * checks what was shown, what is still pending and when to wake next. Only the folder and the
 * notifier carry over from one call to the next, so repeated calls stand for separate runs.
 */
#include "runtimes/desktop/reminders/reminder_delivery.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/date_time.h"
#include "core/save_store.h"
#include "desktop_fixture.h"
#include "runtimes/desktop/reminders/reminder_handoff.h"
#include "runtimes/desktop/reminders/reminder_lock.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia::desktop {
namespace {

// `while_showing` runs before `reachable` is looked at, so a test can change the file in the
// middle of a delivery. A failed show records nothing. The count is the number of due reminders
// that the one notification stands for.
class recording_notifier final : public reminder_notifier {
 public:
  bool reachable = true;
  std::function<void()> while_showing;
  std::vector<std::pair<reminder, std::size_t>> shown;

  bool show(const reminder& r, std::size_t count) override {
    if (while_showing) while_showing();
    if (!reachable) return false;
    shown.emplace_back(r, count);
    return true;
  }
};

const date_time kNow = to_date_time({2026, 3, 5, 18, 30, 0});

// Loads before adding, because add() rewrites the whole file from the book in memory and would
// otherwise drop what is already there.
void add(file_system& files, const std::filesystem::path& folder, date_time when,
         const std::string& message) {
  reminder_book book(files, folder);
  book.load();
  book.add({when, "Time to Workout!", message, "daily_reward"});
}

TEST(ReminderDelivery, EverythingDueMakesOneNotificationAndLeavesTheFile) {
  temp_folder dir;
  posix_file_system files;
  // The order is mixed on purpose: the reminder shown must be the one with the latest due time,
  // not the first or last in the file. Those at -3, -1 and -2 days are due, which makes a count of
  // 3, and the one at +2 days sets the next wake.
  add(files, dir.path, add_days(kNow, -3), "oldest");
  add(files, dir.path, add_days(kNow, -1), "latest due");
  add(files, dir.path, add_days(kNow, -2), "middle");
  add(files, dir.path, add_days(kNow, 2), "future");
  recording_notifier notifier;

  const delivery d = deliver_due(files, dir.path, notifier, kNow);
  ASSERT_EQ(notifier.shown.size(), 1u);
  EXPECT_EQ(notifier.shown[0].first.message, "latest due");
  EXPECT_EQ(notifier.shown[0].second, 3u);
  EXPECT_EQ(d.delivered, 3u);
  EXPECT_FALSE(d.failed);
  EXPECT_EQ(d.next_wake, add_days(kNow, 2));

  // Shown once: a second run finds nothing due.
  const delivery again = deliver_due(files, dir.path, notifier, kNow);
  EXPECT_EQ(notifier.shown.size(), 1u);
  EXPECT_EQ(again.delivered, 0u);
  EXPECT_EQ(again.next_wake, add_days(kNow, 2));
}

TEST(ReminderDelivery, AnUnreachableServiceKeepsTheReminderForARetry) {
  temp_folder dir;
  posix_file_system files;
  add(files, dir.path, add_days(kNow, -1), "missed");
  const std::string before = slurp(dir.path / "reminders.txt");
  recording_notifier notifier;
  notifier.reachable = false;

  const delivery d = deliver_due(files, dir.path, notifier, kNow);
  EXPECT_TRUE(d.failed);
  EXPECT_EQ(d.delivered, 0u);
  EXPECT_EQ(slurp(dir.path / "reminders.txt"), before);
  ASSERT_TRUE(d.next_wake);
  // Times are counted in days, so the difference times 24 * 60 is in minutes. The tolerance allows
  // for the rounding of a fraction of a day.
  EXPECT_NEAR((*d.next_wake - kNow) * 24 * 60, kRetryMinutes, 1e-6);

  // Once the service is back, it arrives, and nothing is left to wake for.
  notifier.reachable = true;
  // Runs at exactly the time the failed call asked for, so waking then has to be enough.
  const delivery later = deliver_due(files, dir.path, notifier, *d.next_wake);
  EXPECT_EQ(later.delivered, 1u);
  ASSERT_EQ(notifier.shown.size(), 1u);
  EXPECT_EQ(notifier.shown[0].first.message, "missed");
  EXPECT_FALSE(later.next_wake);
}

TEST(ReminderDelivery, AReminderAddedWhileShowingIsKept) {
  temp_folder dir;
  posix_file_system files;
  add(files, dir.path, add_days(kNow, -1), "due");
  recording_notifier notifier;
  // Corevia finishes a training day while the service is being called.
  notifier.while_showing = [&] { add(files, dir.path, add_days(kNow, 2), "new day"); };
  // The hook writes to the file while this call is under way. Writing back a list read before the
  // show would lose "new day", so only what was delivered may be taken out of the file's current
  // content.
  const delivery d = deliver_due(files, dir.path, notifier, kNow);
  EXPECT_EQ(d.delivered, 1u);
  reminder_book book(files, dir.path);
  book.load();
  ASSERT_EQ(book.pending().size(), 1u);
  EXPECT_EQ(book.pending()[0].message, "new day");
  // The wake time must count the reminder added during the show, so it has to be worked out
  // afterwards.
  EXPECT_EQ(d.next_wake, add_days(kNow, 2));
}

TEST(ReminderDelivery, EachOnceAcrossRestartsAndResetsAFailureRetried) {
  temp_folder dir;
  posix_file_system files;
  {
    // Corevia schedules (no corevia-remind to start here) and closes.
    reminder_handoff app(dir.path, {}, -1);
    app.schedule(add_days(kNow, -1), "while closed", "m", "d");
    app.schedule(add_days(kNow, 1), "tomorrow", "m", "d");
    app.schedule(add_days(kNow, 2), "cannot show", "m", "d");
  }
  // A reset deletes the save file; the reminders stay.
  save_store(files, dir.path, [] { return kNow; }).remove();
  recording_notifier notifier;
  // Holds the notifier by reference, so each call lists everything shown up to that moment.
  const auto titles = [&notifier] {
    std::vector<std::string> out;
    for (const auto& [r, count] : notifier.shown) out.push_back(r.title);
    return out;
  };
  deliver_due(files, dir.path, notifier, kNow);
  // The same moment again: the list below must still have a single title.
  deliver_due(files, dir.path, notifier, kNow);
  EXPECT_EQ(titles(), std::vector<std::string>{"while closed"});
  // A day and a half on, "tomorrow" at +1 day is due and "cannot show" at +2 days is not.
  deliver_due(files, dir.path, notifier, add_days(kNow, 1.5));
  EXPECT_EQ(titles(), (std::vector<std::string>{"while closed", "tomorrow"}));
  // One that cannot be shown stays, and comes once the service is back.
  notifier.reachable = false;
  deliver_due(files, dir.path, notifier, add_days(kNow, 3));
  notifier.reachable = true;
  // The same time as the failed call: the retry delay is only a suggested wake time, and
  // deliver_due() itself does not hold back an earlier try.
  deliver_due(files, dir.path, notifier, add_days(kNow, 3));
  // A week later nothing comes a second time, so the list below has each title once.
  deliver_due(files, dir.path, notifier, add_days(kNow, 10));
  EXPECT_EQ(titles(), (std::vector<std::string>{"while closed", "tomorrow", "cannot show"}));
}

}  // namespace
}  // namespace corevia::desktop
