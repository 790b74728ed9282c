// The operations the screens make, on the file as it is when they are made
// again, and the side file that keeps them between launches.
#include "core/save_ops.h"

#include <gtest/gtest.h>

#include "core/save_store.h"
#include "play_session.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia {
namespace {

using corevia::testing::read_file;
using corevia::testing::temp_folder;
using corevia::testing::write_file;

// Each case parses a file text, makes one operation on it and compares the whole serialized text,
// so key order, line ends and untouched lines count as much as the changed value.
TEST(SaveOps, EachIsMadeOnTheFileAsItIsNow) {
  // A day is filed under the count held before it: Day=3 gives entries at key 3 and then Day=4.
  // Where Day is no usable count, the key is one past the highest entry, not the number of
  // entries: keys 0 and 4 give 5, and Day becomes 6. An entry already at Day moves the new one on
  // too, so Day=1 with key 1 taken files at 2.
  const struct {
    const char* name;
    std::string file;
    save_op op;
    std::string after;
  } cases[] = {
      {"a set adds to the Total held", "[save1]\nTotal=500\n", save_op::added(17), "[save1]\nTotal=517\n"},
      {"a day at Day", "[save1]\nDay=3\n", save_op::day(48, 46087.5, "5/3/2026"),
       "[save1]\nDay=4\nNextworkout=46087.5\n[Date]\n3=5/3/2026\n[Dailytotal]\n3=48\n"},
      {"a Day that is not a count: past the last entry", "[save1]\nDay=1e16\n[Date]\n0=1/3/2026\n4=2/3/2026\n",
       save_op::day(48, 46087.5, "5/3/2026"),
       "[save1]\nDay=6\nNextworkout=46087.5\n[Date]\n0=1/3/2026\n4=2/3/2026\n5=5/3/2026\n[Dailytotal]\n5=48\n"},
      {"CR line ends, as classic Mac editors write", "[save1]\rDay=x\r[Date]\r0=1/3/2026\r2=2/3/2026\r",
       save_op::day(48, 46087.5, "5/3/2026"),
       "[save1]\rDay=4\rNextworkout=46087.5\r[Date]\r0=1/3/2026\r2=2/3/2026\r3=5/3/2026\r[Dailytotal]\r3=48\r"},
      {"an entry under Day already: past it", "[save1]\nDay=1\n[Dailytotal]\n0=30\n1=31\n",
       save_op::day(48, 46087.5, "5/3/2026"),
       "[save1]\nDay=3\nNextworkout=46087.5\n[Dailytotal]\n0=30\n1=31\n2=48\n[Date]\n2=5/3/2026\n"},
      {"a placement while Firsttime is 1", "[save1]\nFirsttime=1\n", save_op::placed(113),
       "[save1]\nFirsttime=0\nProgress=113\n"},
      {"a placement over a tested user: nothing", "[save1]\nFirsttime=0\nProgress=123\n", save_op::placed(113),
       "[save1]\nFirsttime=0\nProgress=123\n"},
      {"feedback on the code held", "[save1]\nProgress=113\n", save_op::answered(113, 123), "[save1]\nProgress=123\n"},
      {"feedback on another code: the code held stays", "[save1]\nProgress=123\n", save_op::answered(113, 113),
       "[save1]\nProgress=123\n"},
      {"a difficulty on the code held", "[save1]\nProgress=232\n", save_op::digit(save_op::kind::difficulty, 1),
       "[save1]\nProgress=231\n"},
      {"a level on the code held", "[save1]\nProgress=232\n", save_op::digit(save_op::kind::level, 5),
       "[save1]\nProgress=532\n"},
      {"a level on a code outside the programme: nothing", "[save1]\nProgress=999\n",
       save_op::digit(save_op::kind::level, 5), "[save1]\nProgress=999\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ini_document doc = ini_document::parse(c.file);
    // Fresh notes for each case, so nothing one operation records can reach the next.
    record_notes notes;
    apply_op(c.op, doc, notes);
    EXPECT_EQ(doc.serialize(), c.after);
  }
}

TEST(SaveOps, TheSideFileReadsBackEveryOperation) {
  side_file side;
  // One operation of each sort. The date needs all its digits to compare equal after the trip
  // through text, and the last value holds quotes and a line break, which must not split its entry
  // in a format read line by line.
  side.ops = {save_op::added(17), save_op::day(48, 46087.770833333336, "5/3/2026"), save_op::placed(113),
              save_op::answered(113, 123), save_op::digit(save_op::kind::difficulty, 3),
              save_op::digit(save_op::kind::level, 2), save_op::written("Date", "odd", "a \"quoted\"\nline")};
  // The two hashes differ, so swapping them on the way shows. The second has its top bit set and
  // does not fit a signed 64-bit number.
  side.after = 0x0123456789abcdefull;
  side.before = 0xfedcba9876543210ull;
  side.sources = {"savedata.ini.unsaved-20260301-101010"};
  const side_file back = parse_side_file(side_file_text(side));
  EXPECT_TRUE(back.complete);
  EXPECT_EQ(back.ops, side.ops);
  EXPECT_EQ(back.after, side.after);
  EXPECT_EQ(back.before, side.before);
  EXPECT_EQ(back.sources, side.sources);
  // A line it does not know is not taken for one it does.
  const side_file odd = parse_side_file("total 5\ntotal five\nbake 3\n");
  // A bad number and an unknown word both clear the complete flag, yet the good line before them
  // still gives its operation.
  EXPECT_FALSE(odd.complete);
  EXPECT_EQ(odd.ops, std::vector<save_op>{save_op::added(5)});
}

TEST(SaveOps, AnEarlierVersionsSideFileIsWhatItsScreensDid) {
  // The older form is a small save holding just what the screens wrote. Progress becomes a
  // placement, Total an addition, and Day with its dated entry a finished day.
  const auto ops = ops_from_unsaved(
      "[save1]\nFirsttime=0\nProgress=113\nTotal=48\nDay=1\nNextworkout=46087.77\n[Date]\n0=4/3/2026\n"
      "[Dailytotal]\n0=48\n");
  // The result is dereferenced next, so the test has to stop here if there is none.
  ASSERT_TRUE(ops);
  EXPECT_EQ(*ops, (std::vector<save_op>{save_op::placed(113), save_op::added(48),
                                        save_op::day(48, 46087.77, "4/3/2026")}));
  // A text with nothing to turn into operations gives no list at all, which a caller can tell from
  // an empty one.
  EXPECT_EQ(ops_from_unsaved("[Other]\nx=1\n"), std::nullopt);
}

// What the app could not store when it ended is made in the file at the
// next launch, before anything reads it, and only once.
TEST(SaveOps, TheNextLaunchReplaysTheSideFile) {
  temp_folder folder;
  const std::filesystem::path file = folder.path() / "savedata.ini";
  posix_file_system files;
  write_file(file, "[save1]\nFirsttime=0\nProgress=123\nTotal=500\nDay=3\n");
  // The bytes are kept in memory because the path is about to become a folder; they are put back
  // for the second launch.
  const std::string real = read_file(file);
  std::filesystem::remove(file);
  // A folder blocks both reading the file and renaming another over it, even for root, whom
  // permission bits would not stop.
  std::filesystem::create_directory(file);  // a folder in its place: unreadable
  {
    save_store store(files, folder.path());
    auto f = store.open();
    f.place(113);
    f.add_to_total(31);
    f.close();
    // The operations cannot reach the file, so flush reports failure and they have to outlive this
    // store in the side file.
    EXPECT_FALSE(store.flush());
  }
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "savedata.ini.pending"));
  std::filesystem::remove(file);
  write_file(file, real);
  {
    save_store store(files, folder.path());
    // Building the store is enough to replay. The file is compared before any open() call, so the
    // work cannot be put off until the first access.
    EXPECT_FALSE(store.unsaved());
    // Total is 500 + 31. Progress stays 123 because Firsttime is 0 in the real file: the placement
    // is judged against this file, not the unreadable one it was made on.
    EXPECT_EQ(read_file(file), "[save1]\nFirsttime=0\nProgress=123\nTotal=531\nDay=3\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "savedata.ini.pending"));
  }
  // A third launch finds no side file. A second replay would show as 562.
  save_store again(files, folder.path());
  EXPECT_EQ(read_file(file), "[save1]\nFirsttime=0\nProgress=123\nTotal=531\nDay=3\n");
}

// A run that ended between the save and the side file's removal: the save
// holds the operations already, and they are not made twice.
TEST(SaveOps, ASideFileWhoseOperationsTheFileHoldsIsNotReplayed) {
  temp_folder folder;
  const std::filesystem::path file = folder.path() / "savedata.ini";
  posix_file_system files;
  // The 31 is already in this total, so replaying it would give 562.
  const std::string saved = "[save1]\nTotal=531\n";
  write_file(file, saved);
  side_file side;
  side.ops = {save_op::added(31)};
  const std::string_view whole[] = {saved};
  // The hash of the file as it stands is recorded as the state after the operations. That match is
  // what tells the store they were made.
  side.after = content_hash(whole);
  write_file(folder.path() / "savedata.ini.pending", side_file_text(side));
  save_store store(files, folder.path());
  EXPECT_EQ(store.open().read_real("save1", "Total", 0), 531);
  EXPECT_FALSE(store.unsaved());
  EXPECT_EQ(read_file(file), saved);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "savedata.ini.pending"));
}

// A side file with lines this version does not understand: what it does
// understand is made, and the whole file is kept beside.
TEST(SaveOps, ASideFileLineNotUnderstoodIsKept) {
  temp_folder folder;
  posix_file_system files;
  write_file(folder.path() / "savedata.ini", "[save1]\nTotal=5\n");
  write_file(folder.path() / "savedata.ini.pending", "total 3\nstretch 12\n");
  save_store store(files, folder.path());
  EXPECT_EQ(read_file(folder.path() / "savedata.ini"), "[save1]\nTotal=8\n");
  // The kept copy has the understood line too, byte for byte, under a name that is not replayed.
  EXPECT_EQ(read_file(folder.path() / "savedata.ini.pending.unread-1"), "total 3\nstretch 12\n");
  // The pending name has to go, or the next launch would add the 3 again.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "savedata.ini.pending"));
}

}  // namespace
}  // namespace corevia
