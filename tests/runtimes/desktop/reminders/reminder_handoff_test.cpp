#include "runtimes/desktop/reminders/reminder_handoff.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "core/date_time.h"
#include "desktop_fixture.h"
#include "runtimes/common/reminder_book.h"
#include "runtimes/common/posix/folder_lock.h"

namespace corevia::desktop {
namespace {

const date_time kHandoffNow = to_date_time({2026, 3, 5, 18, 30, 0});

// A stand-in corevia-remind: notes its arguments and what its descriptor
// 3 is, then exits with the status in the file `status` (for --for-app,
// once the file `go` exists).
struct fake_helper {
  temp_folder dir;
  std::filesystem::path program = dir.path / "corevia-remind";
  std::filesystem::path log = dir.path / "log";

  fake_helper() {
    spit(program,
         "#!/bin/sh\n"
         "d='" + dir.path.string() + "'\n"
         "fd3=$(readlink /proc/self/fd/3 2>/dev/null || echo none)\n"
         "if [ \"$1\" = --for-app ]; then\n"
         "  while [ ! -e \"$d/go\" ]; do sleep 0.01; done\n"
         "fi\n"
         "echo \"$* fd3=$fd3\" >> \"$d/log\"\n"
         "exit $(cat \"$d/status\" 2>/dev/null || echo 0)\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::istringstream in(slurp(log));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Waits until the log has `n` lines.
  bool wait_lines(std::size_t n) const {
    for (int i = 0; i < 500; ++i) {
      if (lines().size() >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST(ReminderHandoff, SchedulingWritesTheBookAndArmsWithoutTheLock) {
  temp_folder data;
  fake_helper helper;
  folder_lock lock;
  ASSERT_EQ(lock.take(data.path), folder_lock::outcome::held);
  reminder_handoff handoff(data.path, helper.program, lock.descriptor());
  handoff.schedule(add_days(kHandoffNow, 2), "Time to Workout!", "Keep going.", "daily_reward");

  posix_file_system files;
  reminder_book book(files, data.path);
  book.load();
  ASSERT_EQ(book.pending().size(), 1u);
  EXPECT_EQ(book.pending()[0].message, "Keep going.");
  ASSERT_TRUE(helper.wait_lines(1));
  // The arming helper may outlive Corevia: it never holds Corevia's lock.
  EXPECT_EQ(helper.lines()[0], "--arm fd3=none");

  // Nothing due yet: nothing delivered.
  handoff.deliver_due(kHandoffNow);
  handoff.deliver_due(add_days(kHandoffNow, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(helper.lines().size(), 1u);
}

TEST(ReminderHandoff, DueRemindersGoToOneHelperHoldingTheLockAndAFailureWaits) {
  temp_folder data;
  fake_helper helper;
  folder_lock lock;
  ASSERT_EQ(lock.take(data.path), folder_lock::outcome::held);
  {
    posix_file_system files;
    reminder_book book(files, data.path);
    book.add({add_days(kHandoffNow, -1), "Time to Workout!", "missed", "daily_reward"});
  }
  spit(helper.dir.path / "status", "1");  // the service cannot be reached
  reminder_handoff handoff(data.path, helper.program, lock.descriptor());

  // The helper is still running (it waits for `go`): the call returns at
  // once, and no second helper starts meanwhile.
  handoff.deliver_due(kHandoffNow);
  handoff.deliver_due(kHandoffNow);
  handoff.deliver_due(add_days(kHandoffNow, 1.0 / 86400));
  spit(helper.dir.path / "go", "");
  ASSERT_TRUE(helper.wait_lines(1));
  const std::string lock_file = std::filesystem::canonical(data.path / folder_lock::kFileName).string();
  EXPECT_EQ(helper.lines()[0], "--for-app fd3=" + lock_file);

  // It failed: no new try before the retry delay, one after it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  handoff.deliver_due(add_days(kHandoffNow, 1.0 / (24 * 60)));
  handoff.deliver_due(add_days(kHandoffNow, 2.0 / (24 * 60)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(helper.lines().size(), 1u);
  handoff.deliver_due(add_days(kHandoffNow, 6.0 / (24 * 60)));
  ASSERT_TRUE(helper.wait_lines(2));
  EXPECT_EQ(helper.lines()[1], "--for-app fd3=" + lock_file);
}

TEST(ReminderHandoff, WithoutTheFolderLockNothingIsDelivered) {
  temp_folder data;
  fake_helper helper;
  {
    posix_file_system files;
    reminder_book book(files, data.path);
    book.add({add_days(kHandoffNow, -1), "Time to Workout!", "missed", "daily_reward"});
  }
  reminder_handoff handoff(data.path, helper.program, -1);
  handoff.deliver_due(kHandoffNow);
  handoff.notice("Rest is over");
  ASSERT_TRUE(helper.wait_lines(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(helper.lines(), std::vector<std::string>{"--notice Rest is over fd3=none"});
}

}  // namespace
}  // namespace corevia::desktop
