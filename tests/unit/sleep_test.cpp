// Sleeping: which screens say they can change by themselves and when, and
// that a runtime asleep passes the frames it owes before the next one runs.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

#include "app/corevia_app.h"
#include "core/date_time.h"
#include "play_session.h"
#include "runtimes/headless/session.h"

namespace corevia {
namespace {

class sleeper {
 public:
  explicit sleeper(bool sleep = true) : session_(make_corevia, events_, options(sleep)) { session_.launch(); }

  void frames(int n) { session_.frames(n); }
  void press(double x, double y) { session_.press_at(x, y); }
  std::optional<long long> next_change() const { return session_.app().frames_until_change(); }
  // Frames the app really ran (launch is 0); the rest were passed.
  long long frames_run() const { return session_.app().frame_number(); }
  long long frames_due() const { return session_.frame_number(); }
  headless_session& session() { return session_; }

 private:
  session_options options(bool sleep) {
    session_options o;
    o.data = folder_.path();
    o.now = to_date_time({2026, 3, 5, 18, 30, 0});
    o.seed = 7;
    o.sleep = sleep;
    return o;
  }

  std::ostringstream events_;
  corevia::testing::temp_folder folder_;
  headless_session session_;
};

TEST(Sleep, EachScreenSaysWhenItCanNextChange) {
  struct step {
    double x, y;
  };
  const struct {
    const char* screen;
    std::vector<step> presses;  // each after the lock in front has opened
    std::optional<long long> expected;
  } cases[] = {
      {"main menu (the icon's next picture)", {}, 4},
      {"settings", {{320, 850}}, std::nullopt},
      {"record page 1 (the file looked at once a second)", {{320, 790}}, 30},
      {"training overview, fitness test asked", {{320, 550}}, std::nullopt},
  };
  for (const auto& c : cases) {
    sleeper s(false);
    s.frames(16);
    for (const step& p : c.presses) {
      s.press(p.x, p.y);
      s.frames(20);
    }
    s.frames(4);  // a whole number of the icon's pictures after the lock
    EXPECT_EQ(s.next_change(), c.expected) << c.screen;
  }
}

TEST(Sleep, ARunningRestWakesForItsNextSecondOnly) {
  sleeper s(false);
  s.frames(14);
  s.press(320, 550);
  s.frames(1);
  s.session().runtime().answer_prompt(true, 5);
  s.frames(3);
  s.press(320, 750);  // start today
  s.frames(15);
  s.press(320, 850);  // the set is done: a rest of 60 s
  s.frames(20);
  const std::optional<long long> k = s.next_change();
  ASSERT_TRUE(k);
  EXPECT_GE(*k, 1);
  EXPECT_LE(*k, 30);
  EXPECT_GT(*k, 1) << "a rest between its seconds is still";
}

TEST(Sleep, AStillScreenRunsNoFrameUntilPressedThenCatchesUp) {
  sleeper s;
  s.frames(16);
  s.press(320, 850);  // settings
  s.frames(20);
  const long long run_before = s.frames_run(), due_before = s.frames_due();
  s.frames(100000);
  EXPECT_EQ(s.frames_run(), run_before) << "a still screen runs no frame";
  EXPECT_EQ(s.frames_due(), due_before + 100000);
  s.press(320, 850);
  EXPECT_EQ(s.frames_run(), s.frames_due()) << "the frames owed are passed before the press";
}

TEST(Sleep, PassingFramesDoesWhatRunningThemDoes) {
  // The same presses at the same frames, one app asleep and one awake,
  // over a menu, a rest and the records: the same picture at every step.
  sleeper asleep, awake(false);
  const auto both = [&](auto&& act) {
    act(asleep);
    act(awake);
    EXPECT_EQ(asleep.frames_due(), awake.frames_due());
    EXPECT_EQ(asleep.session().runtime().last_frame(), awake.session().runtime().last_frame())
        << "at frame " << awake.frames_due();
  };
  for (const int n : {1, 2, 3, 5, 7, 11, 13})
    both([n](sleeper& s) { s.frames(n); });
  both([](sleeper& s) { s.press(320, 550); });
  both([](sleeper& s) { s.session().runtime().answer_prompt(true, 5); s.frames(3); });
  both([](sleeper& s) { s.press(320, 750); s.frames(15); });
  both([](sleeper& s) { s.press(320, 850); });
  for (int second = 0; second < 70; ++second)
    both([second](sleeper& s) { s.frames(second % 2 ? 29 : 31); });
}

}  // namespace
}  // namespace corevia
