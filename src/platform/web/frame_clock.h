// The web frame clock: frame k is due k / 30 s after launch on the page's
// monotonic clock (milliseconds). The page calls in once per animation
// frame, which the browser stops while the page is hidden or the phone is
// locked; the frames owed for that time are run when it comes back, so a
// rest keeps wall-clock time.
//
// Supports: catching up at most kMaxBacklogSeconds of frames (what lies
// beyond is dropped and the schedule restarts from the present); the lag
// of the next frame behind the present, so the app's clock can tell the
// time a frame stands for. Does not: read a clock or run frames itself.
#pragma once

#include <cstdint>

namespace corevia::web {

class frame_clock {
 public:
  static constexpr int kFramesPerSecond = 30;
  // Longer than the longest rest (120 s) by far, short enough that coming
  // back after a day does not run a day of frames.
  static constexpr double kMaxBacklogSeconds = 600;
  static constexpr long long kMaxBacklogFrames =
      static_cast<long long>(kMaxBacklogSeconds * kFramesPerSecond);

  // Frame 0 (the launch) runs at `now_ms`.
  void start(double now_ms);
  // The frames due by `now_ms` and not yet run, at most kMaxBacklogFrames.
  long long due(double now_ms);
  // `n` of the due frames were run.
  void ran(long long n) { run_ += n; }
  // How long ago the next frame to run was due, in seconds (0 when none is).
  double lag_seconds(double now_ms) const;
  // Frames dropped because the page was away too long.
  long long dropped() const { return dropped_; }

 private:
  long long target(double now_ms) const;

  double start_ms_ = 0;
  long long run_ = 0;  // frames run after frame 0, plus those dropped
  long long dropped_ = 0;
};

}  // namespace corevia::web
