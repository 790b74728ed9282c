// The training overview and the fitness test.
#include <gtest/gtest.h>

#include "play_session.h"
#include "training/set_table.h"
#include "training/training_control.h"

namespace corevia {
namespace {

using corevia::testing::kToTraining;
using corevia::testing::player;

// 72 equals 8 x 3 x 3, which fits a first digit of 1 to 8 and second and third digits of 1 to 3.
// The rejected codes each break one part: 110 has a last digit of 0, 140 a middle digit of 4, and
// 901 a first digit of 9.
TEST(SetTable, HoldsTheProgrammeAsListedIrregularRowsIncluded) {
  const struct {
    double code;
    day_sets sets;
  } rows[] = {{111, {4, 3, 3}},    {113, {14, 17, 17}}, {233, {25, 24, 24}}, {313, {23, 26, 22}},
              {522, {45, 45, 45}}, {611, {37, 44, 45}}, {621, {40, 47, 48}}, {733, {90, 92, 92}},
              {833, {100, 100, 100}}};
  // The result is an optional compared directly with a day_sets. An empty optional is unequal to
  // any value, so a missing code fails here with its number printed and nothing is dereferenced.
  for (const auto& row : rows) EXPECT_EQ(sets_for(row.code), row.sets) << row.code;
  int valid = 0;
  for (int code = 0; code < 1000; ++code) valid += sets_for(code).has_value();
  EXPECT_EQ(valid, 72);
  // Codes are doubles, so the lookup must not truncate or drop a sign: 111.5 and -111 have to miss
  // although 111 is a valid code.
  for (const double junk : {110.0, 140.0, 901.0, 111.5, -111.0, 0.0}) EXPECT_FALSE(sets_for(junk));
}

TEST(FitnessTest, AsksOnFirstEntryWithTheExactTextAndDefault10) {
  player p;
  const auto r = p.run(kToTraining);
  // The doubled backslashes match a literal \r\n in the output: the prompt's line breaks are
  // printed escaped, which keeps the record on one line.
  EXPECT_TRUE(r.has(
      "16 prompt 1 10 \"To determine how fit you are before you start the exercises, please do as "
      "many sit ups as you can until you feel exhausted. \\r\\n\\r\\nTotal sit ups completed:\""));
}

// The answers sit on both sides of each limit: up to 10 gives 111, 11 to 20 gives 112, and 21
// upwards gives 113. Zero and negative results fall into the lowest group, and a number too large
// for a 32-bit int still lands in the highest.
TEST(FitnessTest, PlacesTheUserByTheResultAndTheOverviewShowsIt) {
  const struct {
    const char* answer;
    int code;
    const char* sets[3];
  } cases[] = {
      {"10", 111, {"4x", "3x", "3x"}},   {"11", 112, {"7x", "7x", "7x"}},
      {"20", 112, {"7x", "7x", "7x"}},   {"21", 113, {"14x", "17x", "17x"}},
      {"0", 111, {"4x", "3x", "3x"}},    {"-3", 111, {"4x", "3x", "3x"}},
      {"999999999999999", 113, {"14x", "17x", "17x"}},
  };
  for (const auto& c : cases) {
    player p;
    const auto r = p.run(kToTraining + "answer ok " + c.answer + "\ndraw\n");
    // The whole save text is compared, so an additional key or a different number format would
    // fail as well.
    EXPECT_EQ(p.save_text(), "[save1]\nFirsttime=0\nProgress=" + std::to_string(c.code) + "\n") << c.answer;
    EXPECT_TRUE(r.has(std::string("text font_heading center #000000 120 600 \"") + c.sets[0] + "\""));
    EXPECT_TRUE(r.has(std::string("text font_heading center #000000 280 600 \"") + c.sets[1] + "\""));
    EXPECT_TRUE(r.has(std::string("text font_heading center #000000 420 600 \"") + c.sets[2] + "\""));
    // Answered once, never asked again.
    const auto again = p.run(kToTraining);
    // The second run uses the same player and therefore finds the save of the first. A new player
    // for each case is what brings the prompt back.
    EXPECT_EQ(again.out.find("prompt"), std::string::npos) << c.answer;
  }
}

TEST(FitnessTest, ACancelOrALateAnswerStoresNothingAndTheTestComesBack) {
  player p;
  auto r = p.run(kToTraining + "answer cancel\n");
  EXPECT_FALSE(std::filesystem::exists(p.save_path()));
  // A press while the prompt is open is the dialog's: Back does not leave
  // the overview behind it.
  r = p.run(kToTraining + "press 320 850\nframes 1\nanswer cancel\nscreens\n");
  EXPECT_FALSE(std::filesystem::exists(p.save_path()));
  EXPECT_TRUE(r.has("screens training: training_control"));
  // A non-number cannot be confirmed: it counts as a cancel.
  r = p.run(kToTraining + "answer ok many\nanswer ok\n");
  // The first answer already closes the prompt as a cancel, so the second one arrives with no
  // prompt open and must not store anything either.
  EXPECT_FALSE(std::filesystem::exists(p.save_path()));
  EXPECT_TRUE(p.run(kToTraining).out.find(" prompt ") != std::string::npos);
}

TEST(FitnessTest, AStaleAnswerForAnEarlierPromptIsIgnored) {
  player p;
  // Prompt 1 is cancelled; leaving and re-entering asks prompt 2, which
  // alone takes the answer.
  const auto r = p.run(kToTraining + "answer cancel\npress 320 850\nframes 15\npress 320 550\nframes 1\nanswer ok 30\nstate\n");
  // 30 is above 20, so progress 113 shows that the second prompt took the answer and placed the
  // user.
  EXPECT_TRUE(r.has("progress 113"));
}

// The first digit gives the level and the middle digit picks the bar: 313 shows bar 1 with 0 %,
// although its last digit is 3. Numeric codes outside the table show level 1 and the sets of 111
// without a bar, while unreadable text becomes a real 111 and keeps its bar.
TEST(TrainingOverview, DrawsLevelBarPercentageAndSetsForTheStoredCode) {
  const struct {
    const char* code;
    const char* level;
    const char* bar;  // nullptr: no bar, no percentage
    const char* percent;
    const char* sets[3];
  } cases[] = {
      {"313", "3", "progress_bar_1", "0 %", {"23x", "26x", "22x"}},
      {"222", "2", "progress_bar_2", "33 %", {"15x", "17x", "17x"}},
      {"833", "8", "progress_bar_3", "66 %", {"100x", "100x", "100x"}},
      {"999", "1", nullptr, nullptr, {"4x", "3x", "3x"}},
      {"111.5", "1", nullptr, nullptr, {"4x", "3x", "3x"}},
      {"lots", "1", "progress_bar_1", "0 %", {"4x", "3x", "3x"}},  // unreadable: default 111
  };
  for (const auto& c : cases) {
    player p;
    p.write_save(std::string("[save1]\nFirsttime=0\nProgress=") + c.code + "\n");
    const auto r = p.run(kToTraining + "draw\n");
    const std::vector<std::string> expected_head{
        "text font_title center #000000 320 230 \"Corevia\"",
        std::string("text font_heading center #000000 320 350 \"Progress of Level ") + c.level + "\""};
    auto lines = r.lines();
    const auto at = std::find(lines.begin(), lines.end(), expected_head[0]);
    // A fatal assertion, because the checks below read the lines after this position and must not
    // run from the end iterator.
    ASSERT_NE(at, lines.end()) << c.code;
    EXPECT_EQ(*(at + 1), expected_head[1]) << c.code;
    // The lines are checked by offset from the title, so the draw order is part of the test.
    // Without a bar the heading moves up from the fifth line to the third, which proves that
    // nothing is drawn in between.
    if (c.bar) {
      EXPECT_EQ(*(at + 2), std::string("image ") + c.bar + " 0 320 450") << c.code;
      EXPECT_EQ(*(at + 3), std::string("text font_heading center #FFFFFF 320 430 \"") + c.percent + "\"");
      EXPECT_EQ(*(at + 4), "text font_heading center #000000 320 550 \"Set Of Sit Ups For Today\"");
    } else {
      EXPECT_EQ(*(at + 2), "text font_heading center #000000 320 550 \"Set Of Sit Ups For Today\"")
          << c.code;
    }
    // The columns are not evenly spaced: i = 0, 1, 2 gives x = 120, 280 and 420, the last being
    // 440 less 20.
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(r.has("text font_heading center #000000 " + std::to_string(120 + 160 * i - (i == 2 ? 20 : 0)) +
                        " 600 \"" + c.sets[i] + "\""))
          << c.code << " set " << i + 1;
    // First and last match are equal when there is exactly one, and also when there is none, as
    // both are then npos.
    EXPECT_EQ(r.out.find("#FFFFFF"), r.out.rfind("#FFFFFF")) << "one white text at most";
  }
}

// Both zones exclude their bounds: y between 700 and 800 starts the day, and y between 800 and 900
// leaves. 800 itself belongs to neither.
TEST(TrainingOverview, ZonesStartTheDayOrLeaveAndExactBoundsOnlyClick) {
  const struct {
    double y;
    const char* screens;
  } cases[] = {
      {701, "screens training: set_control"}, {799, "screens training: set_control"},
      {700, "screens training: training_control"}, {800, "screens training: training_control"},
      {801, "screens start: start_control"},  {899, "screens start: start_control"},
      {900, "screens training: training_control"}, {400, "screens training: training_control"},
  };
  for (const auto& c : cases) {
    player p;
    p.write_save("[save1]\nFirsttime=0\nProgress=212\n");
    const auto r = p.run(kToTraining + "press 100 " + std::to_string(c.y) + "\nframes 1\nscreens\nstate\n");
    EXPECT_TRUE(r.has(c.screens)) << c.y;
    // One click is expected for each press, including those on a bound or outside both zones.
    EXPECT_EQ(r.count("16 click"), 1u) << c.y;
  }
}

TEST(TrainingOverview, StartHandsTheFirstSetOverInItsVeryFirstFrame) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=212\n");
  // State and draw follow the press with no frames command in between, so a first set handed over
  // later would be missed. For 212 that set is 13, both in the state and in the drawn number.
  const auto r = p.run("frames 14\npress 320 550\npress 320 750\nstate\ndraw\n");
  EXPECT_TRUE(r.has("display 13"));
  EXPECT_TRUE(r.has("set 1"));
  EXPECT_TRUE(r.has("text font_number center #000000 320 400 \"13\""));
}

// 140 is not in the table, so the sets of 111 are used: 4 + 3 + 3 makes the daily total of 10, and
// the first set shown is 4.
TEST(TrainingOverview, AnInvalidCodeHandsOverTheFallbackSets) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=140\n");
  const auto r = p.run(kToTraining + "press 320 750\nstate\n");
  EXPECT_TRUE(r.has("display 4"));
  EXPECT_TRUE(r.has("dailytotal 10"));
  EXPECT_TRUE(r.has("level 1"));
}

}  // namespace
}  // namespace corevia
