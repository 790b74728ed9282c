// The frame clock: frame k is due at t0 + k / fps seconds of a monotonic
// clock, computed exactly in ticks so that no rounding accumulates.
//
// Supports: any tick rate, whole frame rates, bounded catch-up after a
// stall (at most `max_burst` frames back to back, then the schedule
// restarts from the present moment). Does not: read a clock or sleep; the
// caller passes the time in and waits until next_due() itself.
#pragma once

#include <cstdint>

namespace corevia::sdl {

class frame_pacer {
 public:
  frame_pacer(std::uint64_t ticks_per_second, int fps, int max_burst);

  // Frame 0 is due at `now`.
  void start(std::uint64_t now);
  // The number of frames to run now (0 .. max_burst); they count as run.
  int take_due(std::uint64_t now);
  // The tick at which the next frame is due.
  std::uint64_t next_due() const;
  // The tick at which the frame `n` frames after the next is due.
  std::uint64_t due_after(std::uint64_t n) const { return due(k_ + n); }
  // The frames due by `now`, at most `limit`, with no burst limit and no
  // restart: frames the app said are still, passed later in one call.
  std::uint64_t take_still(std::uint64_t now, std::uint64_t limit);

  // Frames scheduled so far (run or skipped by a resynchronisation).
  std::uint64_t frames_taken() const { return taken_; }
  // Times the schedule was given up and restarted after a stall.
  std::uint64_t resyncs() const { return resyncs_; }

 private:
  std::uint64_t due(std::uint64_t k) const;

  std::uint64_t tps_;
  int fps_, max_burst_;
  // Frames are counted from base_; base_ moves on by a whole second (tps_
  // ticks, fps_ frames) at a time, keeping k small and the schedule exact.
  std::uint64_t base_ = 0;
  std::uint64_t k_ = 0;
  std::uint64_t taken_ = 0, resyncs_ = 0;
};

}  // namespace corevia::sdl
