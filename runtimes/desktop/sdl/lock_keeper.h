// The data folder's lock kept true to its name while Corevia runs: when
// corevia.lock or the whole folder is removed from under it, a second
// Corevia would find no lock and come in. Each look compares the lock file
// by that name with the one held; when they differ the folder is made
// again (0700, saying so on standard error when it had vanished) and the
// lock taken anew in the same descriptor, so whoever was handed it (the
// reminders' helper) holds the new one.
//
// Supports: the lock file removed, the folder removed, either put back by
// hand. Does not: bring back what was in a removed folder.
#pragma once

#include <filesystem>
#include <functional>

namespace corevia::sdl {

class lock_keeper {
 public:
  // How often it is looked at, also while the window sleeps.
  static constexpr int kLookMs = 1000;

  // `lock_fd`: the descriptor holding the folder's lock; `retaken` runs
  // after the lock was taken anew.
  lock_keeper(std::filesystem::path folder, int lock_fd, std::function<void()> retaken = {});

  // One look; cheap (two stats): call it every second or so. False when the
  // lock could not be taken again (another Corevia took the folder).
  bool check();

 private:
  std::filesystem::path folder_;
  int fd_;
  std::function<void()> retaken_;
  bool lost_ = false;
};

}  // namespace corevia::sdl
