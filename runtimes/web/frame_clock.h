// The web frame clock: frame k is due k / 30 s after launch on the page's
// wall clock (milliseconds since the epoch, Date.now()). The page calls in
// once per animation frame, which the browser stops while the page is
// hidden or the phone is locked; the frames owed for that time are run when
// it comes back, so a rest keeps wall-clock time. The wall clock, not the
// monotonic one: a phone asleep stops the monotonic clock on some systems.
//
// Supports: catching up at most kMaxBacklogSeconds of frames (what lies
// beyond is dropped: the schedule moves on without running them); a clock
// set back by more than kBackwardsMs restarts the schedule from the
// present. Does not: read a clock or run frames itself.
#pragma once

namespace corevia::web {

class frame_clock {
 public:
  static constexpr int kFramesPerSecond = 30;
  // What can still change while the page is away: no screen has a timer
  // longer than the longest rest (120 s); a few seconds more for the
  // screen that follows it.
  static constexpr double kMaxBacklogSeconds = 125;
  static constexpr long long kMaxBacklogFrames =
      static_cast<long long>(kMaxBacklogSeconds * kFramesPerSecond);
  static constexpr double kBackwardsMs = 2000;

  // Frame 0 (the launch) is due at `now_ms`.
  void start(double now_ms);
  // The frames due by `now_ms` and not yet run, at most kMaxBacklogFrames.
  long long due(double now_ms);
  // One due frame was run.
  void ran() { ++index_; }
  // The schedule index of the last frame run (dropped frames count).
  long long index() const { return index_; }
  // Whether the schedule restarted or dropped frames since the last call:
  // the frames no longer stand for launch + index / 30 s.
  bool take_moved();
  long long dropped() const { return dropped_; }
  // The wall-clock time (ms) at which the frame `n` frames after the next
  // is due.
  double due_after(long long n) const { return due_ms(index_ + 1 + n); }

 private:
  double due_ms(long long k) const { return start_ms_ + static_cast<double>(k) * 1000.0 / kFramesPerSecond; }

  double start_ms_ = 0;
  long long index_ = 0;
  long long dropped_ = 0;
  bool moved_ = false;
};

}  // namespace corevia::web
