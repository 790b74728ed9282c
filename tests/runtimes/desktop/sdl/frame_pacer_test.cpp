#include "runtimes/desktop/sdl/frame_pacer.h"

#include <gtest/gtest.h>

namespace corevia::sdl {
namespace {

TEST(FramePacer, NoDriftOverTenThousandFrames) {
  // Rates whose period is not a whole number of ticks: rounding per frame
  // would drift; the schedule must not.
  for (const std::uint64_t tps : {1000ull, 1000000ull, 1000000000ull, 10000019ull}) {
    SCOPED_TRACE(tps);
    frame_pacer p(tps, 30, 5);
    const std::uint64_t t0 = 123456789;
    p.start(t0);
    std::uint64_t now = t0;
    std::uint64_t run = 0;
    // A caller that wakes exactly when told and runs what is due.
    while (run < 10000) {
      now = p.next_due();
      const int n = p.take_due(now);
      ASSERT_EQ(n, 1);
      run += static_cast<std::uint64_t>(n);
    }
    // Frame 10000 is due exactly 10000/30 s after the start.
    const std::uint64_t expected = t0 + 10000 * tps / 30;
    EXPECT_EQ(p.next_due(), expected);
    EXPECT_EQ(p.resyncs(), 0u);
  }
}

TEST(FramePacer, LateWakeUpsDoNotShiftTheSchedule) {
  frame_pacer p(3000, 30, 5);  // 100 ticks a frame
  p.start(0);
  EXPECT_EQ(p.take_due(0), 1);
  EXPECT_EQ(p.next_due(), 100u);
  EXPECT_EQ(p.take_due(99), 0);
  EXPECT_EQ(p.take_due(170), 1);  // woke 70 late
  EXPECT_EQ(p.next_due(), 200u);  // the next is still on the grid
  EXPECT_EQ(p.take_due(420), 3);  // frames 2, 3, 4 all due
  EXPECT_EQ(p.next_due(), 500u);
}

TEST(FramePacer, StallRunsABoundedBurstThenResynchronises) {
  frame_pacer p(3000, 30, 5);
  p.start(0);
  p.take_due(0);
  // A 10 s stall: 300 frames behind, only 5 run back to back.
  const std::uint64_t after_stall = 30000;
  EXPECT_EQ(p.take_due(after_stall), 5);
  EXPECT_EQ(p.resyncs(), 1u);
  // The schedule restarts from now: nothing more is due, the next frame a
  // period later, then steady again.
  EXPECT_EQ(p.take_due(after_stall), 0);
  EXPECT_EQ(p.next_due(), after_stall + 100);
  EXPECT_EQ(p.take_due(after_stall + 100), 1);
  EXPECT_EQ(p.next_due(), after_stall + 200);
}

TEST(FramePacer, ExactlyABurstBehindIsNoResync) {
  frame_pacer p(3000, 30, 5);
  p.start(0);
  // Frames 0..4 due at 400: exactly the burst, schedule kept.
  EXPECT_EQ(p.take_due(400), 5);
  EXPECT_EQ(p.resyncs(), 0u);
  EXPECT_EQ(p.next_due(), 500u);
}

}  // namespace
}  // namespace corevia::sdl

namespace corevia::sdl {
namespace {

TEST(FramePacer, StillFramesAreTakenAsTheScheduleHasThem) {
  // After a sleep of any length the frames taken as still are the frames
  // due, and the next frame stays on the grid.
  for (const std::uint64_t tps : {1000ull, 1000000000ull, 10000019ull}) {
    SCOPED_TRACE(tps);
    frame_pacer still(tps, 30, 5), awake(tps, 30, 5);
    still.start(77);
    awake.start(77);
    std::uint64_t now = 77;
    for (const std::uint64_t sleep : {std::uint64_t{0}, std::uint64_t{1}, tps / 30, tps / 7, tps, 3 * tps + 5, 86400 * tps}) {
      now += sleep;
      std::uint64_t due = 0;
      while (awake.next_due() <= now) due += static_cast<std::uint64_t>(awake.take_due(awake.next_due()));
      EXPECT_EQ(still.take_still(now, ~0ull), due);
      EXPECT_EQ(still.next_due(), awake.next_due());
      EXPECT_EQ(still.due_after(3), awake.due_after(3));
    }
  }
  frame_pacer p(3000, 30, 5);
  p.start(0);
  EXPECT_EQ(p.take_still(1000, 4), 4u) << "no more than the limit";
  EXPECT_EQ(p.next_due(), 400u);
  EXPECT_EQ(p.take_still(1000, 0), 0u);
}

}  // namespace
}  // namespace corevia::sdl
