// A screen's input lock: closed when the screen is made, opened by a frame
// timer armed with 15 frames (half a second). While it is closed the
// screen's presses only click, so the press that made the screen never
// acts on it.
#pragma once

#include "shell/controller.h"

namespace corevia {

inline constexpr int kLockFrames = 15;

class input_lock {
 public:
  // The lock opens when `timer` runs out.
  explicit input_lock(int timer = 0) : timer_(timer) {}

  // Closes the lock and arms its timer of `owner`.
  void close(controller& owner) {
    open_ = false;
    owner.arm(timer_, kLockFrames);
  }
  // For the owner's timer handler: true when `timer` was the lock's, which
  // is then open.
  bool timer_ran_out(int timer) {
    if (timer != timer_) return false;
    open_ = true;
    return true;
  }
  bool is_open() const { return open_; }
  explicit operator bool() const { return open_; }

 private:
  int timer_;
  bool open_ = false;
};

}  // namespace corevia
