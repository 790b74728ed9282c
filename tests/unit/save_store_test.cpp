/*
 * Runs the save store on real files in a temporary folder and checks both the values it reads and
 * the exact bytes it leaves. An access from open() reads with a caller's default and holds its
 * writes until it is closed or destroyed, so many tests put it in a block or use a temporary to
 * end it before looking at the file. Other tests change, replace or lock the file between
 * accesses: the next access must see what is there now, and a save that failed must be carried by
 * a later one.
 */
#include "core/save_store.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <functional>
#include <utility>
#include <sys/stat.h>

#include "core/number_text.h"
#include "core/save_keys.h"
#include "as_user.h"
#include "forwarding_files.h"
#include "play_session.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia {
namespace {

using corevia::testing::read_file;
using corevia::testing::temp_folder;
using corevia::testing::write_file;
namespace keys = save_keys;

// The store is built from the two members above it, so they must stay declared first; they are
// also destroyed after it.
class SaveStore : public ::testing::Test {
 protected:
  temp_folder folder;
  posix_file_system files;
  save_store store{files, folder.path()};
  std::filesystem::path file() const { return folder.path() / "savedata.ini"; }
};

// Each read returns the default passed with it. Opening and closing without a write must not
// create a file, or a mere look would change a fresh install.
TEST_F(SaveStore, NoFileReadsEveryDefaultAndWritesNothing) {
  auto f = store.open();
  EXPECT_EQ(f.read_real(keys::kSave1, keys::kFirsttime, 1), 1);
  EXPECT_EQ(f.read_real(keys::kSave1, keys::kProgress, 111), 111);
  EXPECT_EQ(f.read_string(keys::kDate, "0", "None"), "None");
  // Closed by hand because f is still in scope when the folder is checked.
  f.close();
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SaveStore, WritesReachTheFileAtCloseAndReadBackWithTheirType) {
  // A date with a time of day has a long fraction. It is compared for exact equality further down,
  // so the text form must lose no digits.
  const double next = to_date_time({2026, 3, 6, 18, 30, 0}, 0.25);
  {
    auto f = store.open();
    f.write_real(keys::kSave1, keys::kTotal, 42);
    f.write_real(keys::kSave1, keys::kNextworkout, next);
    f.write_string(keys::kDate, "0", "5/3/2026");
  }
  // Sections and keys stand in the order they were first written, and a whole number is stored
  // without a decimal point.
  EXPECT_EQ(read_file(file()), "[save1]\nTotal=42\nNextworkout=" + real_text(next) +
                                   "\n[Date]\n0=5/3/2026\n");
  posix_file_system other_files;
  // A second store on its own file system object has nothing cached, so its answers can come from
  // the disk alone.
  save_store fresh(other_files, folder.path());
  auto f = fresh.open();
  EXPECT_EQ(f.read_real(keys::kSave1, keys::kTotal, 0), 42);
  EXPECT_EQ(f.read_real(keys::kSave1, keys::kNextworkout, 0), next);
  EXPECT_EQ(f.read_string(keys::kDate, "0", "None"), "5/3/2026");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "savedata.ini.tmp"));
}

TEST_F(SaveStore, ARewriteKeepsWhatItDoesNotTouch) {
  write_file(file(), "; my notes\n[save1]\nTotal=5\nCustom=keep me\n[Other]\nx=1\n");
  {
    auto f = store.open();
    // Read and write go through one access: 5 + 7 gives 12. The comment line, the unknown key and
    // the unknown section must keep their bytes and their places.
    f.write_real(keys::kSave1, keys::kTotal, f.read_real(keys::kSave1, keys::kTotal, 0) + 7);
  }
  EXPECT_EQ(read_file(file()), "; my notes\n[save1]\nTotal=12\nCustom=keep me\n[Other]\nx=1\n");
}

TEST_F(SaveStore, EveryReadSeesTheFileAsItIsNow) {
  { store.open().write_real(keys::kSave1, keys::kTotal, 5); }
  EXPECT_EQ(store.open().read_real(keys::kSave1, keys::kTotal, 0), 5);
  // Changed behind the store's back: the cached copy must not answer.
  write_file(file(), "[save1]\nTotal=99\n");
  // The store wrote 5 itself and could answer from memory; 99 shows that it looked at the file
  // again.
  EXPECT_EQ(store.open().read_real(keys::kSave1, keys::kTotal, 0), 99);
  std::filesystem::remove(file());
  // With the file gone the default returns, not the last value seen.
  EXPECT_EQ(store.open().read_real(keys::kSave1, keys::kTotal, 0), 0);
}

TEST_F(SaveStore, TheGenerationChangesExactlyWhenAReadMayGiveSomethingNew) {
  { store.open().write_real(keys::kSave1, keys::kTotal, 5); }
  const auto after_write = store.generation();
  { store.open().read_real(keys::kSave1, keys::kTotal, 0); }
  // A read after the store's own write must leave the number alone, so that whoever keeps results
  // by generation need not build them again.
  EXPECT_EQ(store.generation(), after_write);
  // Same length as the text the store wrote, 16 bytes, so the size alone cannot reveal the change.
  write_file(file(), "[save1]\nTotal=6\n");
  { store.open(); }
  const auto after_reload = store.generation();
  EXPECT_NE(after_reload, after_write);
  store.remove();
  // Removal counts as a change as well, since reads go back to their defaults.
  EXPECT_NE(store.generation(), after_reload);
}

TEST_F(SaveStore, RemoveLeavesAFreshInstall) {
  { store.open().write_real(keys::kSave1, keys::kDay, 3); }
  store.remove();
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_EQ(store.open().read_real(keys::kSave1, keys::kDay, 0), 0);
  store.remove();  // no file: nothing happens
  { store.open().write_real(keys::kSave1, keys::kTotal, 4); }
  // Day=3 from before the removal must not come back: the store has to forget its copy along with
  // the file.
  EXPECT_EQ(read_file(file()), "[save1]\nTotal=4\n");
}

TEST_F(SaveStore, DamagedFilesReadAsDefaultsWhereTheyCannotBeRead) {
  // Unusable numbers, nan, infinities and overflow included, read as the default of 0, while good
  // lines around them still count. A value cut short cannot be told from a whole one, so Total=1
  // reads as 1. The junk has an explicit length because a zero byte would otherwise end it.
  const struct {
    const char* name;
    std::string bytes;
    double total, day;
  } cases[] = {
      {"empty", "", 0, 0},
      {"truncated mid-line", "[save1]\nTotal=12\nDay=3\nProg", 12, 3},
      {"truncated in a value", "[save1]\nTotal=1", 1, 0},
      {"binary junk", std::string("\x00\xFF\x13[\x80\x00=\x01\n\xFE", 11), 0, 0},
      {"text where a number belongs", "[save1]\nTotal=lots\nDay=3\n", 0, 3},
      {"nan and inf", "[save1]\nTotal=nan\nDay=inf\n", 0, 0},
      {"overflow", "[save1]\nTotal=1e999\nDay=-1e999\n", 0, 0},
      {"CRLF and a byte-order mark", "\xEF\xBB\xBF[save1]\r\nTotal=8\r\nDay=2\r\n", 8, 2},
      {"header without a closing bracket", "[save1\nTotal=8\n", 0, 0},
  };
  for (const auto& c : cases) {
    write_file(file(), c.bytes);
    // The same store serves all the cases, so each one also has it drop the previous file's
    // contents.
    auto f = store.open();
    EXPECT_EQ(f.read_real(keys::kSave1, keys::kTotal, 0), c.total) << c.name;
    EXPECT_EQ(f.read_real(keys::kSave1, keys::kDay, 0), c.day) << c.name;
  }
}

TEST_F(SaveStore, AFolderThatDoesNotExistIsMadeOnTheFirstWrite) {
  // Neither a nor b exists yet. Building the store must not fail on that, and the first write
  // makes both levels.
  save_store nested(files, folder.path() / "a" / "b");
  { nested.open().write_real(keys::kSave1, keys::kTotal, 1); }
  EXPECT_EQ(read_file(folder.path() / "a" / "b" / "savedata.ini"), "[save1]\nTotal=1\n");
}

TEST_F(SaveStore, AFailedWriteKeepsTheOldFileAndTheNextWriteIsComplete) {
  { store.open().write_real(keys::kSave1, keys::kTotal, 5); }
  // Root can create files in a folder whatever its mode, so the 0500 below stops the save only for
  // an ordinary user. The old file stays readable throughout.
  testing::as_unprivileged({folder.path(), file()}, [&] {
    ::chmod(folder.path().c_str(), 0500);
    { store.open().write_real(keys::kSave1, keys::kDay, 1); }
    EXPECT_FALSE(store.last_write_ok());
    EXPECT_TRUE(store.unsaved());
    // The failed save must leave the old bytes whole, with no part of the new text among them.
    EXPECT_EQ(read_file(file()), "[save1]\nTotal=5\n");
    ::chmod(folder.path().c_str(), 0700);
    { store.open().write_real(keys::kSave1, keys::kTotal, 6); }
    // This access wrote only Total. Day=1 comes from the failed one, which the store held and made
    // along with it.
    EXPECT_EQ(read_file(file()), "[save1]\nTotal=6\nDay=1\n");
    EXPECT_FALSE(store.unsaved());
  });
}

// Between two saves another program puts its own file in place: the next
// access reads that one, and the next save is made over it.
TEST_F(SaveStore, AFileReplacedBehindTheStoreBetweenSavesIsReadBeforeTheNextSave) {
  // The cases differ in what gives the change away: a rename brings another inode, a deleted
  // file's inode number may be used again, and writing in place keeps the inode but alters the
  // length.
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> replace;
  } cases[] = {
      {"renamed over it",
       [](const std::filesystem::path& f) {
         write_file(f.string() + ".other", "[save1]\nTotal=100\n[Mine]\nx=1\n");
         std::filesystem::rename(f.string() + ".other", f);
       }},
      {"deleted and written anew",
       [](const std::filesystem::path& f) {
         std::filesystem::remove(f);
         write_file(f, "[save1]\nTotal=100\n[Mine]\nx=1\n");
       }},
      {"written in place, longer", [](const std::filesystem::path& f) { write_file(f, "[save1]\nTotal=100\n[Mine]\nx=1\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file(), "[save1]\nTotal=5\n");
    posix_file_system mine;
    save_store s(mine, folder.path());
    {
      auto f = s.open();
      // This first save gives the store a current copy of its own, which the replacement then
      // makes stale.
      f.write_real(keys::kSave1, keys::kTotal, f.read_real(keys::kSave1, keys::kTotal, 0) + 1);
    }
    EXPECT_EQ(read_file(file()), "[save1]\nTotal=6\n");
    c.replace(file());
    {
      auto f = s.open();
      EXPECT_EQ(f.read_real(keys::kSave1, keys::kTotal, 0), 100);
      f.write_real(keys::kSave1, keys::kTotal, f.read_real(keys::kSave1, keys::kTotal, 0) + 1);
    }
    // 100 + 1, with the other program's section kept. A store working from its old copy would have
    // written 7 and lost [Mine].
    EXPECT_EQ(read_file(file()), "[save1]\nTotal=101\n[Mine]\nx=1\n");
    EXPECT_TRUE(s.last_write_ok());
  }
}

// Another program renames its own file over the save just after the
// store's rename (or swap) and before it opens the new file again: what it opens is
// not what it wrote, and the next save must not copy its runs from it.
TEST_F(SaveStore, AFileRenamedOverTheSaveRightAfterItsRenameIsNotTakenForTheWrittenOne) {
  // Both calls are overridden because the store may put a new file in place by either one; the
  // hook runs right after whichever succeeds.
  struct racing_files : testing::forwarding_files {
    std::function<void()> after_rename;
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
      const bool ok = real_.rename(from, to);
      // The hook is taken out before it is called, so it runs once and the second save goes
      // through undisturbed.
      if (ok && after_rename) std::exchange(after_rename, nullptr)();
      return ok;
    }
    swap exchange(const std::filesystem::path& a, const std::filesystem::path& b) override {
      const swap done = real_.exchange(a, b);
      if (done == swap::done && after_rename) std::exchange(after_rename, nullptr)();
      return done;
    }
  } racing;
  std::string days;
  // Two hundred unchanged lines give the store a long run that it could copy from the file rather
  // than hold in memory.
  for (int i = 0; i < 200; ++i) days += std::to_string(i) + "=" + std::to_string(i) + "/1/2026\n";
  write_file(file(), "[save1]\nTotal=5\n[Date]\n" + days);
  save_store s(racing, folder.path());
  // As long as what the store wrote, so its length tells nothing.
  const std::string written = "[save1]\nTotal=6\n[Date]\n" + days;
  const std::string head = "[Other]\nnote=", tail = "\n[save1]\nTotal=100\n";
  // The filler makes up the difference, so head, note and tail together are exactly as long as the
  // text the store wrote.
  const std::string note(written.size() - head.size() - tail.size(), 'o');
  const std::string other = head + note + tail;
  racing.after_rename = [&] {
    write_file(file().string() + ".other", other);
    std::filesystem::rename(file().string() + ".other", file());
  };
  {
    auto f = s.open();
    f.write_real(keys::kSave1, keys::kTotal, 6);
  }
  // The other program came last, so its file stands and the store's 6 is gone.
  EXPECT_EQ(read_file(file()), other);
  {
    auto f = s.open();
    EXPECT_EQ(f.read_real(keys::kSave1, keys::kTotal, 0), 100);
    f.write_real(keys::kSave1, keys::kTotal, 101);
  }
  // Bytes copied by the positions of the store's own text would leave pieces of the note in the
  // wrong places, so the whole file is compared.
  EXPECT_EQ(read_file(file()), head + note + "\n[save1]\nTotal=101\n");
  EXPECT_TRUE(s.last_write_ok());
}

// Reads ask the system not to update access times, which only the owner
// may ask: a save or a folder another user owns is read all the same.
TEST_F(SaveStore, ASaveAnotherUserOwnsIsStillReadAndListed) {
  write_file(file(), "[save1]\nTotal=5\n");
  write_file(folder.path() / "savedata.ini.unreadable-1", "x");
  ::chmod(file().c_str(), 0644);
  ::chmod(folder.path().c_str(), 0755);
  // The list of paths is empty, unlike in the failed-write test: the file and folder stay with
  // their owner and are merely readable to this user.
  testing::as_unprivileged({}, [&] {
    posix_file_system mine;
    save_store other(mine, folder.path());
    EXPECT_EQ(other.open().read_real(keys::kSave1, keys::kTotal, 0), 5);
    EXPECT_TRUE(other.readable());
    const std::vector<std::string> names = mine.list(folder.path());
    // Just the two files made above: opening and reading the save added none.
    EXPECT_EQ(names.size(), 2u);
  });
}

TEST_F(SaveStore, ReadingTheSaveLeavesItsAccessTimeAlone) {
  write_file(file(), "[save1]\nTotal=5\n");
  // The first time is the access time, the second the modification time. Linux commonly updates an
  // access time on reading when it is older than the last change, so an ordinary read would move
  // it from 1000 and the test can really fail.
  const timespec times[] = {{1000, 0}, {0, UTIME_NOW}};  // read long before its last change
  ASSERT_EQ(::utimensat(AT_FDCWD, file().c_str(), times, 0), 0);
  EXPECT_EQ(store.open().read_real(keys::kSave1, keys::kTotal, 0), 5);
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, 1000);
}

}  // namespace
}  // namespace corevia
