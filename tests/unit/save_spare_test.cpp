// The file a save replaces is kept, under the store's temporary name, and
// the next save writes over it rather than making a new file: no blocks to
// allocate and none to free. What must never be written over: a file
// another name links, one the store still reads, anything but a regular
// file; and a reset leaves no copy of the record behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "core/durable_replace.h"
#include "core/save_keys.h"
#include "core/save_store.h"
#include "play_session.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia {
namespace {

using corevia::testing::read_file;
using corevia::testing::temp_folder;
using corevia::testing::write_file;
namespace keys = save_keys;

ino_t inode_of(const std::filesystem::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

class SaveSpare : public ::testing::Test {
 protected:
  temp_folder folder;
  std::filesystem::path file() const { return folder.path() / "savedata.ini"; }
  std::filesystem::path spare() const {
    return folder.path() / ("savedata.ini.tmp-" + std::to_string(::getpid()));
  }
  std::vector<std::string> temps() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      if (is_temp_of(e.path().filename().string(), "savedata.ini")) out.push_back(e.path().filename().string());
    return out;
  }
  static void set(save_store& s, const std::string& note) {
    auto f = s.open();
    f.write_string("Notes", "note", note);
  }
};

TEST_F(SaveSpare, EachSaveWritesOverTheFileTheOneBeforeReplaced) {
  posix_file_system files;
  save_store s(files, folder.path());
  set(s, "first");
  const ino_t first = inode_of(file());
  set(s, "a longer second note");
  // The first file is the spare now, as it was.
  EXPECT_EQ(inode_of(spare()), first);
  EXPECT_EQ(read_file(spare()), "[Notes]\nnote=first\n");
  const ino_t second = inode_of(file());
  // Shorter than what the spare held: it is cut to the new bytes.
  set(s, "3rd");
  EXPECT_EQ(inode_of(file()), first);
  EXPECT_EQ(read_file(file()), "[Notes]\nnote=3rd\n");
  EXPECT_EQ(inode_of(spare()), second);
  EXPECT_EQ(temps().size(), 1u);
  save_store fresh(files, folder.path());
  EXPECT_EQ(fresh.open().read_string("Notes", "note", ""), "3rd");
}

// A backup made by linking (as rsnapshot and `cp -al` make them) shares
// the file: it must keep what it held however many saves follow.
TEST_F(SaveSpare, AFileAnotherNameLinksIsNeverWrittenOver) {
  write_file(file(), "[Notes]\nnote=kept\n");
  std::filesystem::create_hard_link(file(), folder / "backup.ini");
  posix_file_system files;
  save_store s(files, folder.path());
  for (const char* note : {"one", "two", "three", "four"}) set(s, note);
  EXPECT_EQ(read_file(folder / "backup.ini"), "[Notes]\nnote=kept\n");
  // And a link made to the spare itself.
  std::filesystem::create_hard_link(spare(), folder / "spare-backup.ini");
  const std::string held = read_file(spare());
  for (const char* note : {"five", "six"}) set(s, note);
  EXPECT_EQ(read_file(folder / "spare-backup.ini"), held);
  EXPECT_EQ(read_file(file()), "[Notes]\nnote=six\n");
}

TEST_F(SaveSpare, WhatStandsInTheSparesPlaceIsNotWrittenThrough) {
  const std::filesystem::path outside = folder / "outside.txt";
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> put;
  } cases[] = {
      {"a symlink", [&](const std::filesystem::path& p) { std::filesystem::create_symlink(outside, p); }},
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(outside, "not the app's\n");
    posix_file_system files;
    save_store s(files, folder.path());
    set(s, "one");
    set(s, "two");
    std::filesystem::remove_all(spare());
    c.put(spare());
    set(s, "three");
    EXPECT_TRUE(s.last_write_ok());
    EXPECT_EQ(read_file(file()), "[Notes]\nnote=three\n");
    EXPECT_EQ(read_file(outside), "not the app's\n");
    std::filesystem::remove_all(spare());
  }
}

// After a reset nothing of the record is on the disk, the spare included.
TEST_F(SaveSpare, AResetLeavesNoCopyOfTheRecord) {
  posix_file_system files;
  save_store s(files, folder.path());
  for (const char* note : {"one", "two", "three"}) set(s, note);
  ASSERT_FALSE(temps().empty());
  s.remove();
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(temps().empty());
}

// A launch takes a dead process's temporary file as its own spare (the
// first save then writes over it); any other goes.
TEST_F(SaveSpare, ALaunchTakesOneDeadWritersFileAsItsSpare) {
  write_file(file(), "[Notes]\nnote=saved\n");
  write_file(folder / "savedata.ini.tmp-999999999", "half writ");
  write_file(folder / "savedata.ini.tmp-999999998", "another");
  write_file(folder / "savedata.ini.tmp", "an old version's");
  posix_file_system files;
  save_store s(files, folder.path());
  ASSERT_EQ(temps(), std::vector<std::string>{spare().filename().string()});
  const ino_t taken = inode_of(spare());
  EXPECT_EQ(s.open().read_string("Notes", "note", ""), "saved");
  set(s, "next");
  EXPECT_EQ(inode_of(file()), taken);
  EXPECT_EQ(read_file(file()), "[Notes]\nnote=next\n");
  EXPECT_EQ(read_file(spare()), "[Notes]\nnote=saved\n");
}

// A long log is read where it is looked at, from the file as it was
// opened: that file must not be written over while the store reads it.
TEST_F(SaveSpare, AFileTheStoreStillReadsIsNotWrittenOver) {
  std::string log = "[save1]\nTotal=5\n[Date]\n";
  for (int k = 0; k < 30000; ++k) log += std::to_string(k) + "=" + std::to_string(1 + k % 28) + "/3/2026\n";
  write_file(file(), log);
  const ino_t first = inode_of(file());
  posix_file_system files;
  save_store s(files, folder.path());
  for (int n = 0; n < 4; ++n) {
    {
      auto f = s.open();
      f.write_real(keys::kSave1, keys::kTotal, f.read_real(keys::kSave1, keys::kTotal, 0) + 1);
      EXPECT_EQ(f.read_string(keys::kDate, "29999", ""), "12/3/2026");
    }
    EXPECT_NE(inode_of(file()), first) << n;
  }
  std::string expected = log;
  expected.replace(expected.find("Total=5"), 7, "Total=9");
  EXPECT_EQ(read_file(file()), expected);
}

}  // namespace
}  // namespace corevia
