// Power lost at every call boundary of the app's three save accesses, and
// inside every write after every byte, under three models of what a power
// loss takes: the file is always the state before or the state after, a
// finished write survives, and a relaunch reads the file and goes on.
#include <gtest/gtest.h>

#include <cstdio>

#include "fault_file_system.h"
#include "reliability_fixture.h"
#include "save_steps.h"

namespace corevia::testing {
namespace {

struct start_state {
  const char* name;
  std::optional<std::string> save, temp;
  bool folder = true;
};

const std::vector<start_state>& start_states() {
  static const std::vector<start_state> states{
      {"first use", std::nullopt, std::nullopt},
      {"first use, the folder not made yet", std::nullopt, std::nullopt, false},
      {"months of training", months_of_training(40), std::nullopt},
      // An earlier crash left a half-written temporary file.
      {"leftover temp file", months_of_training(40), "[save1]\nTotal=99999\nDay=3\n[Da"},
  };
  return states;
}

constexpr power_loss kModels[] = {power_loss::nothing_done, power_loss::unsynced_data,
                                  power_loss::unsynced_changes};

const char* model_name(power_loss m) {
  switch (m) {
    case power_loss::nothing_done: return "calls before the cut all done";
    case power_loss::unsynced_data: return "unsynced data lost";
    case power_loss::unsynced_changes: return "unsynced data and folder changes lost";
  }
  return "?";
}

struct expected_states {
  std::optional<std::string> after, after_twice;
  std::vector<fault_file_system::call_record> calls;  // of a launch and the access
};

class CrashPoints : public ::testing::Test {
 protected:
  data_folder data;

  expected_states expect(const start_state& s, const save_operation& op) {
    expected_states e;
    data.lay_out(s.save, s.temp, s.folder);
    fault_file_system files;
    save_store store(files, data.path());
    op.run(store);
    e.calls = files.calls();
    e.after = data.save_on_disk();
    op.run(store);
    e.after_twice = data.save_on_disk();
    return e;
  }

  // Power is lost as call `at` begins (after `prefix` bytes of it, for a
  // write). Returns false once a check failed.
  bool crash(const start_state& s, const save_operation& op, const expected_states& e,
             std::size_t at, std::size_t prefix, power_loss model) {
    SCOPED_TRACE("power lost at call " + std::to_string(at) + " after " + std::to_string(prefix) +
                 " bytes; " + model_name(model));
    data.lay_out(s.save, s.temp, s.folder);
    bool finished_ok = false;
    {
      fault_file_system files;
      files.cut_at(at, prefix);
      files.set_power_loss(model);
      save_store store(files, data.path());
      op.run(store);
      finished_ok = files.powered() && store.last_write_ok();
      files.power_off();
    }
    const std::optional<std::string> disk = data.save_on_disk();
    const bool is_before = disk == s.save;
    const bool is_after = disk == e.after;
    EXPECT_TRUE(is_before || is_after) << "on disk: " << shown(disk);
    if (!is_before && !is_after) return false;
    // A write the store reported as done survives any power loss. (A reset
    // is left out: the store does not fsync the folder after deleting.)
    if (finished_ok && op.name != std::string("reset")) {
      EXPECT_TRUE(is_after) << "a finished write was lost";
    }

    // The relaunch: a temporary file goes, or becomes its spare; the file
    // reads as it is.
    fault_file_system files;
    save_store relaunched(files, data.path());
    EXPECT_FALSE(data.stray_temp_on_disk());
    {
      auto f = relaunched.open();
      for (const auto& [name, value] : values_of(disk.value_or("")))
        EXPECT_EQ(f.read_string(name.first, name.second, "(missing)"), value)
            << name.first << '/' << name.second;
      f.close();
    }
    // And goes on: the same access again completes on top of what it found.
    op.run(relaunched);
    EXPECT_TRUE(relaunched.last_write_ok());
    EXPECT_EQ(data.save_on_disk(), is_after ? e.after_twice : e.after);
    return !::testing::Test::HasFailure();
  }

  void walk(const save_operation& op) {
    std::size_t boundaries = 0, inside = 0;
    for (const start_state& s : start_states()) {
      SCOPED_TRACE(std::string(op.name) + " from " + s.name);
      const expected_states e = expect(s, op);
      const bool writes = op.name != std::string("reset");
      if (writes) {
        ASSERT_NE(e.after, s.save) << "the access changes nothing";
      }
      for (std::size_t at = 0; at <= e.calls.size(); ++at) {
        for (const power_loss model : kModels) {
          ASSERT_TRUE(crash(s, op, e, at, 0, model));
          ++boundaries;
          if (at == e.calls.size() || e.calls[at].what != fs_call::write) continue;
          // Every byte in the release build; a sanitized build, there for
          // memory errors, takes every 8th.
          const std::size_t step = kSanitized ? 8 : 1;
          for (std::size_t prefix = 1; prefix < e.calls[at].bytes; prefix += step) {
            ASSERT_TRUE(crash(s, op, e, at, prefix, model));
            ++inside;
          }
        }
      }
    }
    std::printf("crash points walked (%s): %zu (%zu at call boundaries, %zu inside writes; "
                "each under 3 power-loss models)\n",
                op.name, boundaries + inside, boundaries, inside);
  }
};

TEST_F(CrashPoints, SetSave) { walk(save_operations()[0]); }
TEST_F(CrashPoints, DayLog) { walk(save_operations()[1]); }
TEST_F(CrashPoints, Reset) { walk(save_operations()[2]); }

// The harness has teeth: broken ways of replacing the file are caught.
TEST_F(CrashPoints, TheModelsCatchABrokenReplace) {
  const std::string before = months_of_training(3), after = months_of_training(4);
  const struct {
    const char* name;
    power_loss model;
    std::size_t cut, prefix;  // calls: 0 opens, 1 writes, 2 closes, 3 renames
    bool via_temp;
  } cases[] = {
      {"rewritten in place, cut inside the write", power_loss::nothing_done, 1, 10, false},
      {"renamed without an fsync, power lost after the rename", power_loss::unsynced_data, 4, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data.lay_out(before);
    fault_file_system files;
    files.cut_at(c.cut, c.prefix);
    files.set_power_loss(c.model);
    const auto target = c.via_temp ? data.temp() : data.save();
    const int handle = c.via_temp ? files.open_new(target) : files.open_truncating(target);
    files.write(handle, after);
    files.close(handle);
    if (c.via_temp) files.rename(target, data.save());
    files.power_off();
    const auto disk = data.save_on_disk();
    EXPECT_NE(disk, before);
    EXPECT_NE(disk, after);
  }
}

}  // namespace
}  // namespace corevia::testing
