// Cases found by walking every screen against the written behaviour: the
// sponsor countdown stays on top of a page turned during it, a day is never
// taken past its midnight, and only whole numbers confirm the prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play_session.h"

namespace corevia {
namespace {

using testing::play_result;
using testing::player;

// The commands of the last `draw` in a run.
std::vector<std::string> last_drawing(const play_result& r) {
  std::vector<std::string> drawn;
  bool in_draw = false;
  for (const std::string& l : r.lines()) {
    const bool command = l.starts_with("text ") || l.starts_with("image ");
    if (command && !in_draw) drawn.clear();
    in_draw = command;
    if (command) drawn.push_back(l);
  }
  return drawn;
}

TEST(SponsorCountdown, StaysOnTopOfAPageTurnedDuringIt) {
  // The countdown starts in frame 16 and shows until frame 75; page 1's
  // lock opens in frame 30. The page turns to page 2 at these frames.
  for (const int turn_at : {31, 45, 46, 61, 75}) {
    SCOPED_TRACE("page turned in frame " + std::to_string(turn_at));
    player p;
    const play_result r = p.run("frames 14\npress 320 790\nad ready\nframes " + std::to_string(turn_at - 16) +
                                "\npress 600 660\nframes 1\ndraw\nscreens\n");
    const std::vector<std::string> drawn = last_drawing(r);
    ASSERT_GE(drawn.size(), 4u);
    const bool counting = turn_at < 75;  // the press in frame 75 comes before the interstitial
    ASSERT_TRUE(r.has(counting ? "screens record: ads_control sponsor_countdown record_control2"
                               : "screens record: ads_control record_control2"))
        << r.out;
    if (!counting) continue;
    // The cover is the last thing drawn, after every one of page 2's commands.
    const std::size_t n = drawn.size();
    EXPECT_EQ(drawn[n - 4].substr(0, 9), "image bg ");
    EXPECT_EQ(drawn[n - 3], "text font_heading center #000000 320 385 \"Sponsor Message In\"");
    EXPECT_EQ(drawn[n - 1], "text font_heading center #000000 320 630 \"Seconds\"");
    EXPECT_EQ(drawn.front(), "text font_title center #000000 320 230 \"Record\"");
  }
}

TEST(Dates, TheDayShownAndLoggedIsTheOneTheTimeLiesIn) {
  // Next training day, stored a hair before midnight.
  {
    player p;
    p.write_save("[save1]\nFirsttime=0\nNextworkout=45357.999999999\n");
    const play_result r = p.run("frames 14\npress 320 790\nframes 1\ndraw\n");
    EXPECT_TRUE(r.has("text font_body center #000000 510 390 \"6/3/2024\""));
  }
  // A day logged in the last frame before midnight, and in the first after.
  const struct {
    int frames_before_done;
    const char* logged;
  } cases[] = {{28, "5/3/2026"}, {29, "6/3/2026"}};  // the press runs one frame later
  for (const auto& c : cases) {
    player p;
    p.write_save("[save1]\nFirsttime=0\nProgress=111\n");
    // Two sets and their rests, then set 3 done at 23:59:59 + n frames.
    const std::string two_sets = testing::kToFirstSet + testing::kSetAndRest + testing::kSetAndRest;
    p.run(two_sets + "clock \"2026-03-05 23:59:59\"\nframes " + std::to_string(c.frames_before_done) +
          "\npress 320 850\nframes 1\n");
    EXPECT_NE(p.save_text().find("[Date]\n0=" + std::string(c.logged) + "\n"), std::string::npos)
        << c.frames_before_done << "\n" << p.save_text();
  }
}

TEST(FitnessTest, OnlyAWholeNumberConfirms) {
  const struct {
    const char* answer;
    const char* progress;  // nullptr: not confirmed
  } cases[] = {
      {"12", "112"}, {"-3", "111"}, {"12.5", nullptr}, {"1e3", nullptr}, {"abc", nullptr}, {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("answer ok ") + c.answer);
    player p;
    const play_result r = p.run(testing::kToTraining + "answer ok " + c.answer + "\nscreens\n");
    ASSERT_EQ(r.status, 0) << r.err;
    if (c.progress) {
      EXPECT_EQ(p.save_text(), "[save1]\nFirsttime=0\nProgress=" + std::string(c.progress) + "\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(p.save_path()));
      EXPECT_NE(p.run(testing::kToTraining).out.find(" prompt "), std::string::npos) << "asked again";
    }
  }
}

}  // namespace
}  // namespace corevia
