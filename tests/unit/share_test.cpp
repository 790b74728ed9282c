// Posting achievements to the feed dialog.
#include <gtest/gtest.h>

#include "play_session.h"
#include "services/level_share.h"

namespace corevia {
namespace {

using corevia::testing::kThreeSets;
using corevia::testing::player;

// Plays scripted sessions from a prepared save and checks the JSON that a share press hands to the
// feed dialog. A script goes through player::run, and feeds() cuts the resulting event lines down
// to their payloads in posting order. An expected payload is a message followed by this constant,
// which supplies the remaining fields and the closing brace. The tests also check which
// controllers are live, because a share is a controller of its own beside the screen.
const std::string kFixedTexts =
    R"("picture":"https://example.com/corevia/icon.png","link":"https://example.com/store/corevia",)"
    R"("name":"Corevia Sit-Up Coach","caption":"Corevia Team",)"
    R"("description":"Your personal sit-up trainer, eight levels to a stronger core."})";

// Keeps what follows the first " feed " on a line; 6 is the length of that marker with both its
// spaces. A run without posts gives an empty vector.
std::vector<std::string> feeds(const testing::play_result& r) {
  std::vector<std::string> result;
  for (const auto& l : r.lines())
    if (l.find(" feed ") != std::string::npos) result.push_back(l.substr(l.find(" feed ") + 6));
  return result;
}

TEST(LevelShare, PostsTheLevelJustFinishedWithTotalsThatIncludeTheWholeDay) {
  player p;
  // The last day of level 2: stage 3, found too easy.
  p.write_save("[save1]\nFirsttime=0\nProgress=232\nTotal=500\nDay=20\n");
  // 232: 17 + 21 + 21 = 59; the day is the 21st.
  const auto r = p.run(kThreeSets + "press 320 850\nframes 15\npress 320 750\npress 320 750\nscreens\n"
                       "press 320 850\nframes 16\ndraw\n");
  const auto posts = feeds(r);
  ASSERT_EQ(posts.size(), 2u);  // two presses, two dialogs
  EXPECT_EQ(posts[0], R"({"message":"I have finished level 2. I have done a total of 559 sit ups in 21 training days.",)" + kFixedTexts);
  EXPECT_EQ(posts[1], posts[0]);
  // Both shares stay live beside the level screen.
  EXPECT_TRUE(r.has("screens training: level_done_control level_share level_share"));
  // The record page shows the same figures next.
  EXPECT_TRUE(r.has("text font_body center #000000 510 330 \"559\""));
  EXPECT_TRUE(r.has("text font_body center #000000 510 360 \"21\""));
}

// Total and Day are missing from the save and count from 0, so the 300 is this one day's three
// sets.
TEST(LevelShare, TheProgramCompleteScreenReportsLevel8) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=833\n");
  const auto r = p.run(kThreeSets + "press 320 850\nframes 15\npress 320 750\n");
  const auto posts = feeds(r);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_NE(posts[0].find("\"I have finished level 8. I have done a total of 300 sit ups in 1 training days.\""),
            std::string::npos);
}

// 131 answered too easy finishes level 1 and offers sharing. 111 answered just right ends on the
// day-done screen, where a press at the same spot posts nothing.
TEST(LevelShare, ContinueEndsEveryLiveShareAndTheDayDoneScreenHasNone) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=131\n");
  const auto r = p.run(kThreeSets + "press 320 850\nframes 15\npress 320 750\npress 320 750\n"
                       "screens\npress 320 850\nscreens\n");
  EXPECT_TRUE(r.has("screens training: level_done_control level_share level_share"));
  EXPECT_TRUE(r.has("screens record: record_control ads_control"));
  player q;
  q.write_save("[save1]\nFirsttime=0\nProgress=111\n");
  EXPECT_TRUE(feeds(q.run(kThreeSets + "press 320 750\nframes 15\npress 320 750\n")).empty());
}

TEST(RecordShare, ANewUserPostsZeroAndZero) {
  player p;
  const auto r = p.run("frames 14\npress 320 790\nframes 15\npress 320 750\n");
  const auto posts = feeds(r);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0], R"({"message":"I have done a total of 0 sit ups in 0 training days.",)" + kFixedTexts);
}

TEST(RecordShare, EveryPageSharesAndTheMainMenuEndsTheShares) {
  player p;
  p.write_save("[save1]\nTotal=12\nDay=2\n");
  // Page 1, then page 2 (next at 600 < y < 699), each sharing once.
  const auto r = p.run("frames 14\npress 320 790\nframes 15\npress 320 750\npress 100 650\nframes 15\n"
                       "press 320 750\nscreens\npress 320 850\nscreens\n");
  const auto posts = feeds(r);
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_NE(posts[1].find("I have done a total of 12 sit ups in 2 training days."), std::string::npos);
  // Turning the page replaces record_control with record_control2 but leaves the first
  // record_share live, so it stands before the new page in the list.
  EXPECT_TRUE(r.has("screens record: ads_control record_share record_control2 record_share"));
  EXPECT_TRUE(r.has("screens start: start_control"));
}

// The totals are passed as doubles and print without decimals: 1200.0 becomes 1200.
TEST(ShareMessage, JoinsItsTwoSentencesWithAFullStop) {
  EXPECT_EQ(level_message(3, 1200.0, 45.0),
            "I have finished level 3. I have done a total of 1200 sit ups in 45 training days.");
}

}  // namespace
}  // namespace corevia
