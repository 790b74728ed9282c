#include "runtimes/desktop/reminders/reminder_lock.h"
#include "runtimes/common/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "desktop_fixture.h"
#include "runtimes/common/reminder_book.h"
#include "runtimes/desktop/reminders/reminder_handoff.h"

namespace corevia::desktop {
namespace {

// A FIFO in place of reminders.txt: nothing may wait for a writer, and the
// FIFO is neither read nor replaced.
TEST(ReminderFiles, AFifoInPlaceOfTheFileIsRefusedAtOnceAndLeftAlone) {
  temp_folder dir;
  const std::filesystem::path file = dir.path / "reminders.txt";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);

  // In a child, so a blocking open fails the test instead of hanging it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    posix_file_system files;
    const bool read_nothing = files.read(file).state == file_state::unreadable;
    reminder_book book(files, dir.path);
    book.load();
    const bool refused = book.refused() && book.pending().empty();
    const bool not_saved = !book.add({46087.5, "t", "m", "d"});
    // The app's path too: schedule() goes through the same book.
    reminder_handoff handoff(dir.path, {}, -1);
    handoff.schedule(46088.5, "t", "m", "d");
    ::_exit(read_nothing && refused && not_saved ? 0 : 1);
  }
  int status = -1;
  for (int i = 0; i < 500 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (::waitpid(child, &status, WNOHANG) == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "reading a FIFO blocked";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was written over";
}

TEST(ReminderFiles, AFolderOrAnUnreadableFileIsNeverWrittenOver) {
  temp_folder dir;
  posix_file_system files;
  std::filesystem::create_directory(dir.path / "reminders.txt");
  reminder_book book(files, dir.path);
  book.load();
  EXPECT_TRUE(book.refused());
  EXPECT_FALSE(book.add({46087.5, "t", "m", "d"}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path / "reminders.txt"));
  EXPECT_EQ(book.pending().size(), 1u);  // kept for this run

  // A missing file is no refusal: the first reminder makes it.
  temp_folder fresh;
  reminder_book first(files, fresh.path);
  first.load();
  EXPECT_FALSE(first.refused());
  EXPECT_TRUE(first.add({46087.5, "t", "m", "d"}));
}

TEST(ReminderLock, OneHolderAtATimeAcrossDescriptionsAndKindsApart) {
  temp_folder dir;
  {
    const reminder_lock a(dir.path, reminder_lock_kind::book, 0);
    ASSERT_TRUE(a.held());
    const reminder_lock b(dir.path, reminder_lock_kind::book, 20);
    EXPECT_FALSE(b.held());
    const reminder_lock other(dir.path, reminder_lock_kind::deliver, 0);
    EXPECT_TRUE(other.held());
  }
  const reminder_lock again(dir.path, reminder_lock_kind::book, 0);
  EXPECT_TRUE(again.held());

  // A FIFO as the lock file gives no lock, and does not block.
  temp_folder odd;
  ASSERT_EQ(::mkfifo((odd.path / reminder_lock::kFileName).c_str(), 0600), 0);
  const reminder_lock none(odd.path, reminder_lock_kind::book, 0);
  EXPECT_FALSE(none.held());
}

}  // namespace
}  // namespace corevia::desktop
