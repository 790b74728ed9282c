// The shell through its first screen: lock, zones, click, scene switches.
#include <gtest/gtest.h>

#include "play_session.h"

namespace corevia {
namespace {

using corevia::testing::player;

// Runs the whole app through text scripts and checks the main menu by the event lines it leaves,
// which begin with their frame number. Launch is frame 0 and a press takes a frame of its own, so
// after "frames 14" a press lands on frame 15, the first on which the menu acts. Many scripts
// below begin that way for this reason. A scene switch is logged under the frame of the press that
// asked for it, after its click.
TEST(StartScreen, LaunchOpensTheMainMenuAndKeepsTheScreenAwake) {
  player p;
  const auto r = p.run("frames 1\nscreens\ndraw\n");
  EXPECT_EQ(r.lines()[0], "0 scene start");
  EXPECT_EQ(r.lines()[1], "0 keep-awake");
  EXPECT_TRUE(r.has("screens start: start_control"));
  EXPECT_TRUE(r.has("text font_title center #000000 320 130 \"Corevia\""));
  EXPECT_TRUE(r.has("image icon 0 320 350"));
  for (const char* button : {"training 0 320 550", "promo_app_1 0 320 610", "promo_app_2 0 320 670",
                             "promo_videos 0 320 730", "record 0 320 790", "setting 0 320 850",
                             "moreapps 0 140 850", "social_page 0 500 850"})
    EXPECT_TRUE(r.has(std::string("image ") + button)) << button;
}

// A picture stays for 4 frames: frame 4 shows picture 1, frame 8 picture 2, and frame 32 is back
// at 0 after 8 pictures.
TEST(StartScreen, TheIconAnimates) {
  player p;
  const auto r = p.run("frames 4\ndraw\nframes 4\ndraw\nframes 24\ndraw\n");
  EXPECT_TRUE(r.has("image icon 1 320 350"));
  EXPECT_TRUE(r.has("image icon 2 320 350"));
  EXPECT_TRUE(r.has("image icon 0 320 350"));  // wrapped after 8 frames
}

// The two presses fall on frames 14 and 15, either side of the point where the lock opens; both
// click, but the scene changes on the second alone.
TEST(StartScreen, PressesOnlyClickForFifteenFramesAfterItOpens) {
  player p;
  const auto r = p.run("frames 13\npress 320 550\npress 320 550\nframes 1\nscreens\n");
  EXPECT_TRUE(r.has("14 click"));
  EXPECT_TRUE(r.has("15 click"));
  EXPECT_TRUE(r.has("15 scene training"));
  EXPECT_FALSE(r.has("14 scene training"));
}

TEST(StartScreen, EachZoneActsStrictlyInsideItsBoundsAndEveryPressClicksOnce) {
  const struct {
    double x, y;
    const char* event;  // nullptr: only the click
  } cases[] = {
      {320, 521, "scene training"},
      {320, 579, "scene training"},
      {320, 520, nullptr},
      {320, 580, nullptr},
      {5, 600, "open-url https://example.com/store/pushup-coach"},
      {320, 670, "open-url https://example.com/store/squat-coach"},
      {320, 730, "open-url https://example.com/videos"},
      {320, 760, nullptr},
      {635, 790, "scene record"},
      {320, 820, nullptr},
      {431, 850, "open-url https://example.com/social/corevia"},
      {229, 899, "open-url https://example.com/store/developer/corevia-team"},
      {236, 821, "scene setting"},
      {404, 850, "scene setting"},
      {230, 850, nullptr},
      {232, 850, nullptr},
      {235, 850, nullptr},
      {405, 850, nullptr},
      {420, 850, nullptr},
      {430, 850, nullptr},
      {320, 900, nullptr},
      {320, 910, nullptr},
      {320, 100, nullptr},
  };
  for (const auto& c : cases) {
    // A fresh player per case keeps an earlier scene switch from affecting the next press.
    player p;
    const auto r = p.run("frames 14\npress " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    // Frame 15 is compared as a whole list, so a second click or a stray event fails too. Prompt
    // and ad lines are left out because they are not part of what a zone is tested for.
    std::vector<std::string> frame15;
    for (const std::string& l : r.lines())
      if (l.starts_with("15 ") && !l.starts_with("15 prompt") && !l.starts_with("15 ad ")) frame15.push_back(l);
    std::vector<std::string> expected{"15 click"};
    if (c.event && std::string_view(c.event).starts_with("scene"))
      expected.push_back(std::string("15 ") + c.event);  // the switch follows the frame
    else if (c.event)
      expected.insert(expected.begin(), std::string("15 ") + c.event);  // the click plays last
    EXPECT_EQ(frame15, expected) << c.x << "," << c.y;
  }
}

TEST(StartScreen, TheNewSceneDoesNotGetThePressThatOpenedIt) {
  player p;
  // The overview has no lock: only the switch after the frame keeps the
  // press from reaching it, which would click a second time.
  const auto r = p.run("frames 14\npress 320 550\nframes 1\nscreens\n");
  EXPECT_EQ(r.count("15 click"), 1u);
  EXPECT_TRUE(r.has("screens training: training_control"));
}

// The menu reopens on frame 17, so a press acts again from frame 32, the same 15 frames that
// separate launch at 0 from frame 15.
TEST(StartScreen, ReturningToTheMenuClosesItsLockAgain) {
  player p;
  // Into training (prompt cancelled), back with the overview's main-menu
  // zone, then a press 14 frames later only clicks.
  const auto r = p.run(
      "frames 14\npress 320 550\nanswer cancel\npress 320 850\nframes 14\npress 320 550\n"
      "press 320 550\nscreens\n");
  EXPECT_TRUE(r.has("17 scene start"));
  EXPECT_TRUE(r.has("17 keep-awake"));
  EXPECT_FALSE(r.has("31 scene training"));
  EXPECT_TRUE(r.has("32 scene training"));
}

// All six bad points go into frame 15 in one press command, including nan, for which no range
// comparison holds. The press at x = 0 comes on frame 16 and gives the single click.
TEST(StartScreen, PressesOffTheCanvasAreDroppedWithoutAClick) {
  player p;
  const auto r = p.run("frames 14\npress -1e9 550 700 550 320 -1 320 961 nan 550 inf 550\n"
                       "press 0 550\nframes 1\nscreens\n");
  EXPECT_EQ(r.events("click").size(), 1u);
  EXPECT_TRUE(r.has("16 scene training"));  // the canvas edge itself is on it
}

// Without a saved value the session's clock is used. A saved value counts days, with the time as a
// fraction: in 46088.25 the .25 is a quarter of a day, 06:00.
TEST(StartScreen, ReadsTheNextTrainingDayOrTakesNow) {
  player p;
  EXPECT_TRUE(p.run("state\n").has("nextworkout 2026-03-05 18:30:00"));
  p.write_save("[save1]\nNextworkout=46088.25\n");
  EXPECT_TRUE(p.run("state\n").has("nextworkout 2026-03-07 06:00:00"));
}

}  // namespace
}  // namespace corevia
