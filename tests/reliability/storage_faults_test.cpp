// Storage that fails: a short write, a full disk, a failed fsync, close or
// rename, a read-only folder, a file that cannot be read. The old file stays
// intact, the store goes on, and the next successful write is complete.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include <sstream>

#include "app/corevia_app.h"
#include "core/save_ops.h"
#include "fault_file_system.h"
#include "platform/transcript.h"
#include "runtimes/headless/session.h"
#include "reliability_fixture.h"
#include "save_steps.h"

namespace corevia::testing {
namespace {

class StorageFaults : public ::testing::Test {
 protected:
  data_folder data;
  const std::string before = months_of_training(30);

  // The file after `times` runs of `op` from `before`, without faults.
  std::optional<std::string> after(const save_operation& op, int times) {
    data.lay_out(before);
    fault_file_system files;
    save_store store(files, data.path());
    for (int i = 0; i < times; ++i) op.run(store);
    return data.save_on_disk();
  }
};

TEST_F(StorageFaults, AFailedWriteKeepsTheOldFileAndTheNextWriteIsComplete) {
  const struct {
    const char* name;
    std::function<void(fault_file_system&)> inject;
    int failing_accesses;
    bool replaced;  // the new file is in place, only its durability is unknown
  } cases[] = {
      {"short write", [](auto& f) { f.fail_kind(fs_call::write, fault::short_write, 1); }, 1, false},
      {"no space left", [](auto& f) { f.fail_kind(fs_call::write, fault::fail, 1); }, 1, false},
      {"no space left, twice", [](auto& f) { f.fail_kind(fs_call::write, fault::fail, 2); }, 2, false},
      {"fsync fails", [](auto& f) { f.fail_kind(fs_call::sync, fault::fail, 1); }, 1, false},
      {"close fails", [](auto& f) { f.fail_kind(fs_call::close, fault::fail, 1); }, 1, false},
      {"rename fails", [](auto& f) { f.fail_kind(fs_call::rename, fault::fail, 1); }, 1, false},
      {"read-only folder", [](auto& f) { f.fail_kind(fs_call::open_new); }, 3, false},
      {"short write, and the temporary file cannot be removed",
       [](auto& f) {
         f.fail_kind(fs_call::write, fault::short_write, 1);
         f.fail_kind(fs_call::remove, fault::fail, 1);
       },
       1, false},
      {"folder fsync fails", [](auto& f) { f.fail_kind(fs_call::sync_folder, fault::fail, 1); }, 1, true},
  };
  for (const save_operation& op : save_operations()) {
    if (op.name == std::string("reset")) continue;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(op.name) + ": " + c.name);
      const auto complete = after(op, c.failing_accesses + 1);
      data.lay_out(before);
      fault_file_system files;
      save_store store(files, data.path());
      c.inject(files);
      for (int i = 0; i < c.failing_accesses; ++i) {
        op.run(store);
        EXPECT_FALSE(store.last_write_ok());
        if (!c.replaced) {
          EXPECT_EQ(data.save_on_disk(), before);
        }
      }
      files.clear_faults();
      op.run(store);
      EXPECT_TRUE(store.last_write_ok());
      EXPECT_EQ(data.save_on_disk(), complete);
      // A relaunch reads the complete file and leaves no temporary one
      // but its spare.
      save_store relaunched(files, data.path());
      EXPECT_FALSE(data.stray_temp_on_disk());
      auto f = relaunched.open();
      for (const auto& [name, value] : values_of(complete.value_or("")))
        EXPECT_EQ(f.read_string(name.first, name.second, "(missing)"), value);
    }
  }
}

// A file that is there but cannot be read (too many open files, an I/O
// error) must never be replaced by one built without it.
TEST_F(StorageFaults, AFileThatCannotBeReadIsNeverWrittenOver) {
  for (const fs_call failing : {fs_call::read, fs_call::identify}) {
    for (const save_operation& op : save_operations()) {
      if (op.name == std::string("reset")) continue;
      SCOPED_TRACE(std::string(op.name) + " while " + std::string(call_name(failing)) + " fails");
      const auto once = after(op, 1);
      const auto twice = after(op, 2);
      data.lay_out(before);
      fault_file_system files;
      save_store store(files, data.path());
      files.fail_kind(failing, fault::fail, 1);
      op.run(store);
      const auto disk = data.save_on_disk();
      EXPECT_TRUE(disk == before || disk == once) << shown(disk);
      files.clear_faults();
      op.run(store);
      const auto next = data.save_on_disk();
      EXPECT_TRUE(disk == before ? next == once || next == twice : next == twice) << shown(next);
    }
  }
}

// Every call of every access fails in turn, once; a write also fails
// halfway. What the access leaves is the old file or the new one, and the
// store goes on to a complete next write.
TEST_F(StorageFaults, EachCallFailingInTurn) {
  std::size_t walked = 0;
  for (const save_operation& op : save_operations()) {
    const auto once = after(op, 1);
    const auto twice = after(op, 2);
    data.lay_out(before);
    std::vector<fault_file_system::call_record> calls;
    {
      fault_file_system files;
      save_store store(files, data.path());
      op.run(store);
      calls = files.calls();
    }
    for (std::size_t n = 0; n < calls.size(); ++n) {
      for (const fault how : {fault::fail, fault::short_write}) {
        if (how == fault::short_write && calls[n].what != fs_call::write) continue;
        SCOPED_TRACE(std::string(op.name) + ": call " + std::to_string(n) + " (" +
                     std::string(call_name(calls[n].what)) + ") fails");
        data.lay_out(before);
        fault_file_system files;
        files.fail_call(n, how);
        save_store store(files, data.path());
        op.run(store);
        const auto disk = data.save_on_disk();
        ASSERT_TRUE(disk == before || disk == once) << shown(disk);
        op.run(store);
        EXPECT_TRUE(store.last_write_ok());
        const auto next = data.save_on_disk();
        // Only a failed read may drop the access it spoiled: its values
        // were never known.
        const bool read_failed = calls[n].what == fs_call::read || calls[n].what == fs_call::identify;
        if (disk == once || !read_failed) {
          EXPECT_EQ(next, twice) << shown(next);
        } else {
          EXPECT_TRUE(next == once || next == twice) << shown(next);
        }
        ++walked;
      }
    }
  }
  std::printf("injected failures walked: %zu\n", walked);
}

// The disk starts refusing at the day's last save, the feedback press, at
// one step of the durable replace: the screen says so, whichever step it
// was, and the store keeps trying until the disk takes it, with no access
// from the screen.
TEST(StorageFaultsAtTheLastSave, TheScreenTellsTheTruthAndTheRetryStoresIt) {
  for (const fs_call step : {fs_call::open_new, fs_call::write, fs_call::sync, fs_call::close, fs_call::rename,
                             fs_call::sync_folder}) {
    SCOPED_TRACE(std::string(call_name(step)) + " refuses");
    data_folder data;
    data.lay_out(months_of_training(3));
    fault_file_system files;
    std::ostringstream events;
    session_options o;
    o.data = data.path();
    o.now = training_day(0);
    o.files = &files;
    headless_session s(make_corevia, events, o);
    s.launch();
    const auto press = [&](double y, int then) {
      s.press_at(320, y);
      s.frames(then);
    };
    s.frames(14);
    press(550, 1);
    press(750, 15);
    for (int set = 0; set < 2; ++set) {
      press(850, 15);
      press(850, 15);
    }
    press(850, 15);  // the feedback screen, its lock open
    files.fail_kind(step);
    press(850, 2);  // too easy: 212 becomes 222
    const std::string refused = draw_text(s.app().frame());
    EXPECT_NE(refused.find("could not be saved"), std::string::npos) << refused;
    EXPECT_TRUE(s.store().unsaved());
    s.frames(200);
    EXPECT_TRUE(s.store().unsaved());  // still refused: still said
    files.clear_faults();
    s.frames(100);  // the day-done screen makes no access of its own
    EXPECT_FALSE(s.store().unsaved());
    const std::string stored = draw_text(s.app().frame());
    EXPECT_NE(stored.find("Your feedback has been stored"), std::string::npos) << stored;
    const ini_document doc = ini_document::parse(data.save_on_disk().value_or(""));
    EXPECT_EQ(doc.get(keys::kSave1, keys::kProgress), "222");
    EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "4");
  }
}

// The folder's fsync fails once the new file has the name, while a side
// file from the last run is on disk; this run then ends at the next try's
// new file. The relaunch finds the file that holds the side file's
// operations, and does not make them twice.
TEST(StorageFaultsAfterTheRename, ASideFileIsNotReplayedOverTheFileThatHoldsIt) {
  data_folder data;
  const auto lay_out = [&] {
    data.lay_out("[save1]\nTotal=500\n");
    side_file side;
    side.ops = {save_op::added(5)};
    std::ofstream(data.path() / save_store::kPendingName, std::ios::binary) << side_file_text(side);
  };
  const auto nth = [](const std::vector<fault_file_system::call_record>& calls, std::size_t from, fs_call what,
                      int n) {
    for (std::size_t i = from; i < calls.size(); ++i)
      if (calls[i].what == what && --n == 0) return i;
    return calls.size();
  };
  // The launch makes the side file's operations: where it flushes the
  // folder of the save (after the side file's own replace), and where the
  // try after that failure opens its new save.
  lay_out();
  std::size_t flush = 0, open = 0;
  {
    fault_file_system files;
    save_store store(files, data.path());
    flush = nth(files.calls(), 0, fs_call::sync_folder, 2);
  }
  lay_out();
  {
    fault_file_system files;
    files.fail_call(flush);
    save_store store(files, data.path());
    EXPECT_FALSE(store.unsaved());  // the try after it stored them
    open = nth(files.calls(), flush, fs_call::open_new, 2);
  }
  ASSERT_LT(open, std::size_t{1000});
  lay_out();
  {
    fault_file_system files;
    files.fail_call(flush);
    files.cut_at(open);
    save_store store(files, data.path());
    EXPECT_TRUE(store.unsaved());
  }
  EXPECT_EQ(data.save_on_disk(), "[save1]\nTotal=505\n");
  fault_file_system files;
  save_store relaunched(files, data.path());
  EXPECT_EQ(relaunched.open().read_real("save1", "Total", 0), 505);
  EXPECT_EQ(data.save_on_disk(), "[save1]\nTotal=505\n");
  EXPECT_FALSE(relaunched.unsaved());
}

}  // namespace
}  // namespace corevia::testing
