// The real store in a child process, saving in a loop, killed with SIGKILL
// at random moments. After every kill the file is one complete state, never
// behind what the child was told was saved, and the next launch cleans up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "fault_file_system.h"
#include "reliability_fixture.h"
#include "save_steps.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia::testing {
namespace {

const std::string kFirstFile =
    "; kept by hand\n[save1]\nFirsttime=0\nProgress=212\nTotal=0\nDay=0\n[Notes]\nmood=\"fine, thanks\"\n";

// One step of the loop, decided by the file alone so a relaunched child
// carries on where the killed one stopped: a finished set (Total + 1) while
// Total == Day, else a day log whose daily total is Total.
void next_step(save_store& store) {
  double total = 0, day = 0;
  {
    auto f = store.open();
    total = f.read_real(keys::kSave1, keys::kTotal, -1);
    day = f.read_real(keys::kSave1, keys::kDay, -1);
  }
  if (total == day) {
    save_set(store, 1);
  } else {
    log_day(store, training_day(static_cast<int>(day)), total);
  }
}

// The child: saves until killed, one byte on `acks` per finished write.
[[noreturn]] void save_until_killed(const std::filesystem::path& folder, int acks) {
  posix_file_system files;
  save_store store(files, folder);
  for (;;) {
    next_step(store);
    if (!store.last_write_ok()) ::_exit(3);
    if (::write(acks, "s", 1) != 1) ::_exit(4);
  }
}

// The expected file after each number of steps, computed as the child would.
class step_model {
 public:
  step_model() {
    folder_.lay_out(kFirstFile);
    states_.push_back(kFirstFile);
  }
  const std::string& after(std::size_t steps) {
    while (states_.size() <= steps) {
      next_step(store_);
      states_.push_back(*folder_.save_on_disk());
    }
    return states_[steps];
  }
  void forget_before(std::size_t steps) {  // keeps memory flat over long runs
    for (std::size_t i = 0; i < steps && i < states_.size(); ++i) std::string().swap(states_[i]);
  }

 private:
  data_folder folder_;
  fault_file_system files_;
  save_store store_{files_, folder_.path()};
  std::vector<std::string> states_;
};

// The full count outside CI; fewer in CI and in a sanitized build, where a
// fork is slow. COREVIA_KILLS overrides.
int kill_count() {
  if (const char* n = std::getenv("COREVIA_KILLS")) return std::atoi(n);
  if (kSanitized) return 300;
  return in_ci() ? 400 : 1500;
}

TEST(RealKills, EveryKillLeavesOneCompleteStateAndLosesNoFinishedWrite) {
  data_folder data;
  data.lay_out(kFirstFile);
  step_model model;
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));

  const int kills = kill_count();
  std::size_t saved = 0;  // steps the children reported as written
  int mid_write = 0, temp_left = 0;
  for (int k = 0; k < kills; ++k) {
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(acks[0]);
      save_until_killed(data.path(), acks[1]);
    }
    ::close(acks[1]);
    // Wait for a few finished writes (0 to 3), then a random moment more.
    char byte;
    const int wait_for = std::uniform_int_distribution<int>(0, 3)(random);
    for (int i = 0; i < wait_for; ++i) {
      ASSERT_EQ(::read(acks[0], &byte, 1), 1) << "the child stopped saving";
      ++saved;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed: " << status;
    while (::read(acks[0], &byte, 1) == 1) ++saved;
    ::close(acks[0]);

    const auto disk = data.save_on_disk();
    ASSERT_TRUE(disk) << "kill " << k << ": no save file";
    const bool done = *disk == model.after(saved);
    const bool next_done = !done && *disk == model.after(saved + 1);
    ASSERT_TRUE(done || next_done) << "kill " << k << " after " << saved << " saved steps: " << *disk;
    if (next_done) ++saved;  // killed after the rename, before its report
    mid_write += !done;
    model.forget_before(saved);

    // The next launch removes a temporary file (or keeps it as its spare)
    // and reads only the save.
    temp_left += data.temp_on_disk();
    posix_file_system files;
    save_store relaunched(files, data.path());
    ASSERT_FALSE(data.stray_temp_on_disk());
    auto f = relaunched.open();
    const double total = f.read_real(keys::kSave1, keys::kTotal, -1);
    const double day = f.read_real(keys::kSave1, keys::kDay, -1);
    ASSERT_TRUE(total == day || total == day + 1) << "Total " << total << ", Day " << day;
    ASSERT_EQ(total + day, static_cast<double>(saved));
    if (day > 0) {
      const std::string last = whole_text(day - 1);
      ASSERT_EQ(f.read_string(keys::kDate, last, "None"), date_text(training_day(static_cast<int>(day) - 1)));
      ASSERT_EQ(f.read_real(keys::kDailytotal, last, -1), day);
    }
  }
  std::printf("kills: %d (seed %u); steps saved: %zu; kills after a rename before its report: %d; "
              "temporary files left, all cleaned at relaunch: %d\n",
              kills, seed, saved, mid_write, temp_left);
}

}  // namespace
}  // namespace corevia::testing
