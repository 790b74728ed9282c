#include "runtimes/common/reminder_book.h"

#include <gtest/gtest.h>

#include <map>

namespace corevia::desktop {
namespace {

// An in-memory disk that can be told to fail one kind of step.
class memory_files final : public file_system {
 public:
  std::map<std::filesystem::path, std::string> files;
  std::string fail;  // "open", "write", "sync", "close", "rename"
  std::vector<std::string> steps;

  file_read read(const std::filesystem::path& p) override {
    const auto it = files.find(p);
    if (it == files.end()) return {file_state::missing, {}};
    return {file_state::found, it->second};
  }
  file_stat identify(const std::filesystem::path&) override { return {file_state::missing, {}}; }
  std::filesystem::path resolve(const std::filesystem::path& p) override { return p; }
  int open_new(const std::filesystem::path& p) override {
    steps.push_back("open");
    if (fail == "open") return -1;
    open_ = p;
    files[p].clear();
    return 3;
  }
  bool write(int, std::string_view bytes) override {
    steps.push_back("write");
    if (fail == "write") return false;
    files[open_] += bytes;
    return true;
  }
  bool sync(int) override {
    steps.push_back("sync");
    return fail != "sync";
  }
  bool close(int) override {
    steps.push_back("close");
    return fail != "close";
  }
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    steps.push_back("rename");
    if (fail == "rename") return false;
    files[to] = files[from];
    files.erase(from);
    return true;
  }
  bool sync_folder(const std::filesystem::path&) override {
    steps.push_back("sync_folder");
    return true;
  }
  bool remove(const std::filesystem::path& p) override {
    files.erase(p);
    return true;
  }
  bool make_folder(const std::filesystem::path&) override { return true; }
  std::vector<std::string> list(const std::filesystem::path&) override { return {}; }
  long process_id() override { return 1; }
  bool process_alive(long) override { return true; }

 private:
  std::filesystem::path open_;
};

const std::filesystem::path kFolder = "/data";
const std::filesystem::path kFile = kFolder / "reminders.txt";

TEST(ReminderBook, SurvivesARestartWithAwkwardText) {
  memory_files disk;
  const reminder awkward{46087.770833333336, "Time to train!\tNow",
                         "Line one\nline two\r\nback\\slash \xE2\x9C\x93", ""};
  const reminder plain{46090.5, "Corevia", "Day 3", "day=3"};
  {
    reminder_book book(disk, kFolder);
    book.load();
    EXPECT_TRUE(book.add(awkward));
    EXPECT_TRUE(book.add(plain));
  }
  reminder_book again(disk, kFolder);
  again.load();
  ASSERT_EQ(again.pending().size(), 2u);
  EXPECT_EQ(again.pending()[0], awkward);  // fire time to the last bit, text exact
  EXPECT_EQ(again.pending()[1], plain);
}

TEST(ReminderBook, AnExactRepeatIsKeptOnce) {
  memory_files disk;
  reminder_book book(disk, kFolder);
  const reminder r{46087.5, "a", "b", "c"};
  book.add(r);
  book.add(r);
  book.add({46087.5, "a", "b", "other"});
  EXPECT_EQ(book.pending().size(), 2u);
}

TEST(ReminderBook, TakesWhatIsDueEarliestFirstAndOnlyOnce) {
  memory_files disk;
  reminder_book book(disk, kFolder);
  book.add({46090.0, "late", "", ""});
  book.add({46087.5, "second", "", ""});
  book.add({46087.25, "first", "", ""});
  book.add({46087.75, "future", "", ""});

  EXPECT_TRUE(book.take_due(46087.0).empty());
  const auto due = book.take_due(46087.5);  // a fire time equal to now is due
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].title, "first");
  EXPECT_EQ(due[1].title, "second");
  EXPECT_TRUE(book.take_due(46087.5).empty());

  // What was taken is gone from the file too: a restart shows it no more.
  reminder_book again(disk, kFolder);
  again.load();
  ASSERT_EQ(again.pending().size(), 2u);
  const auto rest = again.take_due(46100);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].title, "future");
  EXPECT_EQ(rest[1].title, "late");
}

TEST(ReminderBook, ReplacesTheFileAtomically) {
  memory_files disk;
  reminder_book book(disk, kFolder);
  book.add({46087.5, "kept", "", ""});
  const std::string before = disk.files.at(kFile);
  // The durable order: write the temp file, sync, close, rename, sync folder.
  disk.steps.clear();
  book.add({46088.5, "two", "", ""});
  EXPECT_EQ(disk.steps,
            (std::vector<std::string>{"open", "write", "sync", "close", "rename", "sync_folder"}));

  for (const std::string step : {"open", "write", "sync", "close", "rename"}) {
    SCOPED_TRACE(step);
    memory_files d;
    reminder_book b(d, kFolder);
    b.add({46087.5, "kept", "", ""});
    d.fail = step;
    EXPECT_FALSE(b.add({46089.5, "lost", "", ""}));
    // The old file is untouched and no temp file is left behind.
    EXPECT_EQ(d.files.at(kFile), before);
    EXPECT_EQ(d.files.count(kFolder / "reminders.txt.tmp"), 0u);
    // The reminder is still kept for this run.
    EXPECT_EQ(b.pending().size(), 2u);
  }
}

TEST(ReminderBook, UnreadableFilesAndLinesAreSkipped) {
  struct parse_case {
    std::string text;
    std::size_t count;
  };
  const parse_case cases[] = {
      {"", 0},
      {"garbage\n46087.5\ta\tb\tc\n", 0},  // no header: not our file
      {"corevia-reminders 1\n46087.5\ta\tb\tc\n", 1},
      {"corevia-reminders 1\n46087.5\ta\tb\n", 0},            // a field short
      {"corevia-reminders 1\nsoon\ta\tb\tc\n", 0},            // no number
      {"corevia-reminders 1\nnan\ta\tb\tc\n", 0},
      {"corevia-reminders 1\n46087.5x\ta\tb\tc\n1\td\te\tf", 1},
  };
  for (const parse_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(reminder_book::parse(c.text).size(), c.count);
  }
  memory_files disk;
  reminder_book book(disk, kFolder);
  book.load();  // no file at all
  EXPECT_TRUE(book.pending().empty());
}

TEST(ReminderBook, KeepsTheLatestHundredOfAnyNumber) {
  // Thousands of entries, out of order: the cap keeps the latest fire
  // times, in file order, and the file is rewritten with only those.
  std::string text = "corevia-reminders 1\n";
  constexpr int kEntries = 5000;
  for (int i = 0; i < kEntries; ++i) {
    const int day = (i * 7919) % kEntries;  // a permutation
    text += std::to_string(40000 + day) + "\tTime to Workout!\tsaying " + std::to_string(day) + "\td\n";
  }
  const std::vector<reminder> kept = reminder_book::parse(text);
  ASSERT_EQ(kept.size(), reminder_book::kMaxReminders);
  for (const reminder& r : kept) EXPECT_GE(r.fire_time, 40000 + kEntries - 100);

  memory_files disk;
  disk.files[kFile] = text;
  reminder_book book(disk, kFolder);
  book.load();
  book.add({50000, "newest", "", ""});
  ASSERT_EQ(book.pending().size(), reminder_book::kMaxReminders);
  EXPECT_EQ(book.pending().back().title, "newest");
  EXPECT_EQ(reminder_book::parse(disk.files.at(kFile)), book.pending());
  // The earliest of the hundred made way.
  EXPECT_EQ(*book.next_fire_time(), 40000 + kEntries - 99);
}

TEST(ReminderBook, RemovesOnlyWhatWasDelivered) {
  memory_files disk;
  reminder_book book(disk, kFolder);
  const reminder a{46087.5, "a", "", ""}, b{46088.5, "b", "", ""}, later{46090, "later", "", ""};
  book.add(a);
  book.add(b);
  const std::vector<reminder> due = book.due(46089);
  EXPECT_EQ(due, (std::vector<reminder>{a, b}));
  EXPECT_EQ(book.pending().size(), 2u);  // due() takes nothing
  // One added while the due ones were being shown stays.
  book.add(later);
  EXPECT_TRUE(book.remove(due));
  EXPECT_EQ(book.pending(), std::vector<reminder>{later});
  reminder_book again(disk, kFolder);
  again.load();
  EXPECT_EQ(again.pending(), std::vector<reminder>{later});
}

}  // namespace
}  // namespace corevia::desktop
