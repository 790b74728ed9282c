// The frames a runtime may sleep through. After each frame it runs, the
// app says when the next one can differ (app_loop::frames_until_change);
// the frames due before then are owed rather than run, and passed in one
// call (app_loop::pass_still_frames) before the next frame that runs, so
// the frames stand for the same times whether the runtime slept or not.
//
// Supports: a still app (frames owed up to the one that can change), an
// app still until input (none), input and service events ending the sleep
// (wake: the frames owed so far stay owed, the next one runs). Does not:
// read a clock or wait; the runtime does both.
#pragma once

#include <optional>

#include "platform/app_loop.h"

namespace corevia {

class frame_sleep {
 public:
  // The app ran a frame (or was launched): what it says now counts.
  void ran(const app_loop& app) {
    left_ = app.frames_until_change();
    owed_ = 0;
  }
  // Input or a service event: the next frame runs.
  void wake() { left_ = owed_ + 1; }

  // How many of the next frames may be owed; none: any number.
  std::optional<long long> owable() const {
    if (!left_) return std::nullopt;
    return *left_ - 1 > owed_ ? *left_ - 1 - owed_ : 0;
  }
  // Whether the next frame may be owed rather than run.
  bool still() const { return !left_ || *left_ - 1 > owed_; }
  // The next `n` frames (no more than owable()) are owed.
  void owe(long long n = 1) { owed_ += n; }
  long long owed() const { return owed_; }

  // Passes the owed frames; before any frame runs.
  void settle(app_loop& app) {
    if (owed_ > 0) app.pass_still_frames(owed_);
    if (left_) *left_ -= owed_;
    owed_ = 0;
  }

 private:
  std::optional<long long> left_ = 1;
  long long owed_ = 0;
};

}  // namespace corevia
