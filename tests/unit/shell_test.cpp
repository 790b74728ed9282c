// The shell's frame order and controller life, with probe controllers.
#include <gtest/gtest.h>

#include <sstream>

#include "runtimes/headless/headless_platform.h"
#include "play_session.h"
#include "app/scene_table.h"
#include "shell/app.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia {
namespace {

// Drives the app object directly, one frame at a time, with probe controllers that write their
// callbacks to this shared journal. An entry reads frame number, probe name, callback, so
// comparing the whole vector checks the order of calls as well as their presence. The fixture
// empties the journal and points shell_under_test at its own app before a test body runs. Tests
// then launch, create probes, set their switches and call frame().
std::vector<std::string> journal;
// Must be set before a probe is created, since created() logs at once and log() dereferences this
// pointer.
const app* shell_under_test = nullptr;  // for the frame numbers in the journal

class probe final : public controller {
 public:
  probe(scene_host& host, const screen_context&, std::string name) : controller(host), name_(std::move(name)) {}
  std::string_view kind() const override { return "probe"; }
  void created() override { log("created"); }
  void every_frame() override { log("frame"); }
  void drawn() override { log("drawn"); }
  // Arming the same timer from inside its own handler turns a one-shot into a tick; rearm_ at 0
  // leaves it a one-shot.
  void timer_ran_out(int t) override {
    log("timer" + std::to_string(t));
    if (rearm_) arm(t, rearm_);
  }
  // The order matters to the tests: the child is created before the parent ends, and the last log
  // line proves that end() returns to the handler instead of cutting it short. A child starts with
  // its switches off, so it does not spawn further.
  void pressed(double, double) override {
    log("press");
    if (spawn_on_press_) host_.create<probe>(name_ + "+");
    if (end_on_press_) {
      end();
      log("still running after end");
    }
  }
  void ended() override { log("ended"); }

  void log(const std::string& what) {
    journal.push_back(std::to_string(shell_under_test->frame_number()) + " " + name_ + " " + what);
  }
  using controller::arm;
  int rearm_ = 0;
  bool spawn_on_press_ = false, end_on_press_ = false;

 private:
  std::string name_;
};

// Members are built in the order declared, and later ones take earlier ones: runtime writes to
// events, store uses files and data, and the app uses services and store. Reordering them would
// hand out objects not yet constructed.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    shell_under_test = &a;
  }
  std::ostringstream events;
  headless_platform runtime{events, 46086.5, 1};
  platform services = runtime.services();
  testing::temp_folder data;
  posix_file_system files;
  save_store store{files, data.path()};
  app a{services, store, deployment{}, &open_scene};

  void frame(std::vector<press> presses = {}) {
    // The runtime gets the number of the frame about to run, so that events written during it
    // carry that number.
    runtime.set_frame(a.frame_number() + 1);
    a.run_frame(presses);
  }
};

TEST_F(Shell, TimersPressesEveryFrameAndDrawingRunInThatOrder) {
  a.launch();
  probe& p = a.create<probe>("p");
  p.arm(0, 2);
  frame();
  frame({{1, 1}});
  EXPECT_EQ(journal, (std::vector<std::string>{"0 p created", "1 p frame", "1 p drawn", "2 p timer0",
                                               "2 p press", "2 p frame", "2 p drawn"}));
}

// The timer re-armed on frame 3 does not count that frame, so it runs out on 6 and then 9.
TEST_F(Shell, ATimerArmedWithNRunsOutNFramesLaterAndCanTick) {
  a.launch();
  probe& p = a.create<probe>("p");
  p.rearm_ = 3;
  p.arm(1, 3);
  for (int i = 0; i < 9; ++i) frame();
  std::vector<std::string> ticks;
  for (const auto& j : journal)
    if (j.ends_with("timer1")) ticks.push_back(j);
  EXPECT_EQ(ticks, (std::vector<std::string>{"3 p timer1", "6 p timer1", "9 p timer1"}));
}

// Two presses arrive in one frame and the first ends the probe. The second press, the frame
// callback and the drawing of that same frame no longer reach it.
TEST_F(Shell, AControllerEndedInItsOwnHandlerFinishesItAndGetsNothingMore) {
  a.launch();
  probe& p = a.create<probe>("p");
  p.end_on_press_ = true;
  frame({{1, 1}, {2, 2}});
  frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"0 p created", "1 p press", "1 p ended",
                                               "1 p still running after end"}));
}

TEST_F(Shell, AControllerCreatedDuringAPressMissesThatPressButLivesAtOnce) {
  a.launch();
  probe& p = a.create<probe>("p");
  p.spawn_on_press_ = true;
  frame({{1, 1}});
  EXPECT_EQ(journal, (std::vector<std::string>{"0 p created", "1 p press", "1 p+ created",
                                               "1 p frame", "1 p+ frame", "1 p drawn", "1 p+ drawn"}));
}

TEST_F(Shell, EndAllEndsEveryLiveControllerOfAKindOnly) {
  a.launch();
  a.create<probe>("a");
  a.create<probe>("b");
  a.end_all<probe>();
  frame();
  EXPECT_EQ(a.live_kinds(), (std::vector<std::string_view>{"start_control"}));
}

TEST_F(Shell, SceneSwitchesAndRestartsApplyAfterTheFrameAndEndEveryController) {
  a.launch();
  a.create<probe>("p");
  // The request is only noted here: the current scene stays start until the frame has run, and
  // then p is ended.
  a.switch_scene(scene::setting);
  EXPECT_EQ(a.current_scene(), scene::start);
  frame();
  EXPECT_EQ(a.current_scene(), scene::setting);
  EXPECT_EQ(journal.back(), "1 p ended");
  a.create<probe>("q");
  a.restart();
  frame();
  EXPECT_EQ(a.current_scene(), scene::start);
  EXPECT_EQ(a.live_kinds(), (std::vector<std::string_view>{"start_control"}));
  EXPECT_NE(events.str().find("2 restart\n2 scene start\n2 keep-awake\n"), std::string::npos) << events.str();
}

TEST_F(Shell, DrawingStateStaysInForceAcrossScreensAndFrames) {
  a.launch();
  a.draw().font(font_slot::number);
  a.draw().align(text_align::left);
  a.draw().ink(kWhite);
  frame();
  // This text is issued after the frame and takes whatever drawing state the frame left behind.
  a.draw().text(1, 2, "x");
  const text_command& t = a.last_frame().commands().back().text;
  // The main menu set the title font and centring; the colour stayed white.
  EXPECT_EQ(t.slot, font_slot::title);
  EXPECT_EQ(t.align, text_align::center);
  EXPECT_EQ(t.ink, kWhite);
}

}  // namespace
}  // namespace corevia
