// A training day: sets, rests, feedback, outcome screens, reminder, tutorials.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "core/ini_document.h"
#include "play_session.h"
#include "training/transition.h"
#include "training/workout_reminder.h"

namespace corevia {
namespace {

using corevia::testing::kSetAndRest;
using corevia::testing::kThreeSets;
using corevia::testing::kToFirstSet;
using corevia::testing::player;

// Checks the training rules at two levels: next_progress and the sayings directly, the screens
// through scripted sessions. A progress code such as 212 is level 2, stage 1, difficulty 2, and it
// decides the set sizes and the rest. A session moves from set to rest to set, then to feedback
// and an outcome screen, and tests compare the save file with the values the app holds in memory,
// which can differ on purpose. This helper reads the save and returns "(none)" for a key that was
// not written, so that absent and zero stay distinct. Runs of one player share its save file, so
// the order of runs matters.
std::string saved(const player& p, std::string_view section, std::string_view key) {
  return ini_document::parse(p.save_text()).get(section, key).value_or("(none)");
}

TEST(Transition, MovesTheStageByTheAnswerForAll72Codes) {
  int level_done = 0, program_done = 0, day_done = 0;
  for (int level = 1; level <= 8; ++level)
    for (int stage = 1; stage <= 3; ++stage)
      for (int difficulty = 1; difficulty <= 3; ++difficulty) {
        const int code = 100 * level + 10 * stage + difficulty;
        const auto hard = next_progress(code, feedback_answer::too_hard);
        const auto right = next_progress(code, feedback_answer::just_right);
        const auto easy = next_progress(code, feedback_answer::too_easy);
        ASSERT_TRUE(hard && right && easy) << code;
        // Too hard goes down one stage and stops at stage 1: 222 becomes 212, while 212 stays 212.
        // The level does not drop.
        EXPECT_EQ(*hard, (transition_result{stage > 1 ? code - 10 : code, day_outcome::day_done}));
        EXPECT_EQ(*right, (transition_result{code, day_outcome::day_done}));
        // Too easy adds a stage until stage 3, then moves to stage 1 of the next level with the
        // difficulty kept: 231 - 20 + 100 = 311. On level 8 there is no next level, so the code
        // stays.
        const transition_result expected_easy =
            stage < 3     ? transition_result{code + 10, day_outcome::day_done}
            : level < 8   ? transition_result{code - 20 + 100, day_outcome::level_done}
                          : transition_result{code, day_outcome::program_done};
        EXPECT_EQ(*easy, expected_easy) << code;
        for (const auto& r : {*hard, *right, *easy}) {
          level_done += r.outcome == day_outcome::level_done;
          program_done += r.outcome == day_outcome::program_done;
          day_done += r.outcome == day_outcome::day_done;
        }
      }
  // 7 levels times 3 difficulties can finish a level, and level 8 adds 3 for the program. The
  // other 192 of the 72 x 3 = 216 answers just end the day.
  EXPECT_EQ(level_done, 21);
  EXPECT_EQ(program_done, 3);
  EXPECT_EQ(day_done, 192);
  EXPECT_EQ(next_progress(231, feedback_answer::too_easy), (transition_result{311, day_outcome::level_done}));
  EXPECT_EQ(next_progress(311, feedback_answer::too_hard), (transition_result{311, day_outcome::day_done}));
  // 140 has stage 4 and difficulty 0, both outside 1 to 3, so there is no result at all.
  EXPECT_FALSE(next_progress(140, feedback_answer::just_right));
}

TEST(WorkoutReminder, SixteenDistinctShortSayings) {
  std::size_t with_quote = 0;
  for (const std::string_view s : kWorkoutSayings) {
    std::size_t chars = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes, whose top two bits are
    // 10. The curly apostrophe takes three bytes but counts as one character.
    for (const char c : s) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // Words are spaces plus one, which relies on single spaces between them.
    const auto words = std::count(s.begin(), s.end(), ' ') + 1;
    EXPECT_GE(chars, 17u) << s;
    EXPECT_LE(chars, 52u) << s;
    EXPECT_GE(words, 4) << s;
    EXPECT_LE(words, 11) << s;
    EXPECT_TRUE(s.ends_with('.') || s.ends_with('!')) << s;
    // If the first full stop or exclamation mark is also the last character, there can be no
    // second sentence.
    EXPECT_EQ(s.find_first_of(".!"), s.size() - 1) << "one sentence: " << s;
    // Apostrophes must be the curly U+2019; the check after this one rejects the plain ASCII kind.
    with_quote += s.find("\u2019") != std::string_view::npos;
    EXPECT_EQ(s.find('\''), std::string_view::npos) << s;
  }
  EXPECT_EQ(with_quote, 3u);
  std::vector<std::string_view> sorted(kWorkoutSayings.begin(), kWorkoutSayings.end());
  std::sort(sorted.begin(), sorted.end());
  // Sorting puts equal sayings side by side, so finding no equal neighbours means that they are
  // all different.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(TrainingDay, AWholeDayAddsEachSetAtOnceAndLogsTheDayWhenSetThreeIsDone) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=212\nTotal=100\n");
  // 212: 13 / 17 / 17.
  auto r = p.run(kToFirstSet + "press 320 850\nsave\nstate\n");
  EXPECT_EQ(saved(p, "save1", "Total"), "113");
  EXPECT_TRUE(r.has("total 100"));  // the value read before the set was added
  EXPECT_TRUE(r.has("display 17"));
  EXPECT_TRUE(r.has("set 2"));
  // One finished set adds to Total but does not count as a training day.
  EXPECT_EQ(saved(p, "save1", "Day"), "(none)");

  // Sets 2 and 3 of a fresh day add their own sizes.
  r = p.run(kToFirstSet + kSetAndRest + "press 320 850\nframes 1\nscreens\n");
  EXPECT_EQ(saved(p, "save1", "Total"), "143");
  EXPECT_TRUE(r.has("screens training: rest_control"));
  p.run(kToFirstSet + kSetAndRest + kSetAndRest + "press 320 850\n");
  EXPECT_EQ(saved(p, "save1", "Total"), "190");  // a whole day adds exactly 47
}

// Set 3 is finished on frame 97, and that press alone writes the total, the day count, the log
// entry and the reminder, before an answer is given. Memory lags behind the save: daysfollowed is
// still 0 while Day is 1, and total is 100 + 13 + 17 = 130 while the file has 147.
TEST(TrainingDay, TheDayIsCountedLoggedAndRemindedWhenTheFeedbackScreenAppears) {
  player p("2026-07-07 18:30:00");
  p.write_save("[save1]\nFirsttime=0\nProgress=212\nTotal=100\n");
  const auto r = p.run(kToFirstSet + kSetAndRest + kSetAndRest + "press 320 850\nscreens\nstate\n");
  EXPECT_TRUE(r.has("screens training: feedback_control"));
  EXPECT_EQ(saved(p, "save1", "Total"), "147");
  EXPECT_EQ(saved(p, "save1", "Day"), "1");
  // The log key is the number of days finished before this one, so the first day goes under 0,
  // with the same key in both sections.
  EXPECT_EQ(saved(p, "Date", "0"), "7/7/2026");
  EXPECT_EQ(saved(p, "Dailytotal", "0"), "47");
  EXPECT_TRUE(r.has("daysfollowed 0"));
  EXPECT_TRUE(r.has("total 130"));  // one set short of the saved Total
  EXPECT_TRUE(r.has("dailytotal 47"));
  // Set 3 was done at frame 97: 97/30 s after 18:30:00 is 18:30:03.
  EXPECT_TRUE(r.has("nextworkout 2026-07-08 18:30:03"));
  // The number is read back from the file's text, which shows that it is written with enough
  // digits to keep the second.
  const double next = std::stod(saved(p, "save1", "Nextworkout"));
  EXPECT_EQ(timestamp_text(next), "2026-07-08 18:30:03");
  std::smatch m;
  // The raw string needs its own delimiter because the pattern contains a bracket followed by a
  // quote, which would end a plain one. The reminder is set for two days after training, one day
  // later than the next workout.
  const std::regex notify(R"re(97 notify 2026-07-09 18:30:03 "Time to Workout!" "([^"]*)" "daily_reward")re");
  ASSERT_TRUE(std::regex_search(r.out, m, notify)) << r.out;
  // Any saying from the list will do, so the test does not depend on which one is picked.
  EXPECT_NE(std::find(kWorkoutSayings.begin(), kWorkoutSayings.end(), m[1].str()), kWorkoutSayings.end());
  EXPECT_EQ(saved(p, "save1", "Progress"), "212");  // no answer yet
}

TEST(TrainingDay, AnAbandonedDayKeepsItsSetsAndLogsNothing) {
  for (const auto& [script, total] : {std::pair{kToFirstSet + "press 320 850\n", "13"},
                                      std::pair{kToFirstSet + kSetAndRest + "press 320 850\n", "30"}}) {
    player p;
    p.write_save("[save1]\nFirsttime=0\nProgress=212\n");
    p.run(script);
    // Comparing the complete file shows that Total is the one thing added: no Day, no Nextworkout
    // and no log sections.
    EXPECT_EQ(p.save_text(), std::string("[save1]\nFirsttime=0\nProgress=212\nTotal=") + total + "\n");
    // The next entry starts again at set 1.
    EXPECT_TRUE(p.run(kToFirstSet + "state\n").has("set 1"));
  }
}

// The three codes cover stages 1, 2 and 3, with rests of 60, 90 and 120 seconds.
TEST(TrainingDay, TheRestLastsItsStagesSecondsAndNeverShowsZero) {
  for (const auto& [code, seconds] : {std::pair{"111", 60}, std::pair{"522", 90}, std::pair{"833", 120}}) {
    player p;
    p.write_save(std::string("[save1]\nFirsttime=0\nProgress=") + code + "\n");
    // Set 1 is done at frame 33: the rest is created then.
    const int frames = seconds * 30;
    // The draws sit on the edges of the countdown. After 29 frames the full number still shows and
    // after 30 it is one less. For 60 s, 1769 more make 1799, the last frame of the rest, still
    // showing 1; one more frame opens the next set.
    const auto r = p.run(kToFirstSet + "press 320 850\nframes 29\ndraw\nframes 1\ndraw\nframes " +
                         std::to_string(frames - 31) + "\ndraw\nscreens\nframes 1\nscreens\ndraw\n");
    EXPECT_TRUE(r.has("text font_number center #000000 320 480 \"" + std::to_string(seconds) + "\""));
    EXPECT_TRUE(r.has("text font_number center #000000 320 480 \"" + std::to_string(seconds - 1) + "\""));
    EXPECT_TRUE(r.has("text font_number center #000000 320 480 \"1\"")) << code;
    EXPECT_TRUE(r.has("screens training: rest_control")) << code;  // at 33 + frames - 1
    EXPECT_TRUE(r.has("screens training: set_control")) << code;   // at 33 + frames
    EXPECT_FALSE(r.has("text font_number center #000000 320 480 \"0\""));
    // The last draw is of the set screen, where this position holds the size of set 2: 3, 45 or
    // 100 for the three codes.
    EXPECT_TRUE(r.has("text font_number center #000000 320 400 \"" +
                      std::string(code == std::string("111") ? "3" : code == std::string("522") ? "45" : "100") + "\""));
  }
}

// The first of the 14 presses lands on frame 33 and finishes set 1, worth 4. The other 13 fall on
// frames 34 to 46, while the rest screen is still locked, so they neither skip the rest nor add a
// set.
TEST(TrainingDay, OnePressFinishesOneSetAndTheNextScreenIgnoresIt) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=111\n");
  // Hammer the done band: each new screen's lock swallows the presses.
  std::string script = kToFirstSet;
  for (int i = 0; i < 14; ++i) script += "press 320 850\n";
  const auto r = p.run(script + "screens\nstate\n");
  EXPECT_TRUE(r.has("screens training: rest_control"));
  EXPECT_TRUE(r.has("set 2"));
  EXPECT_EQ(saved(p, "save1", "Total"), "4");
}

// The first press at 750 starts the day. The second comes one frame later, when the same spot is
// already the tutorial band of the set screen, and only the lock holds it back.
TEST(TrainingDay, TheStartPressDoesNotOpenTheTutorialOnTheNewSetScreen) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=111\n");
  const auto r = p.run("frames 14\npress 320 550\nframes 1\npress 320 750\npress 320 750\nscreens\n");
  EXPECT_TRUE(r.has("screens training: set_control"));
}

// Done acts for 800 < y < 900 and the tutorial for 700 < y < 800, so a press exactly on 700, 800
// or 900 does nothing.
TEST(TrainingDay, SetScreenBandsAreExclusive) {
  const struct {
    double y;
    const char* screens;
  } cases[] = {{801, "rest_control"}, {899, "rest_control"}, {800, "set_control"},
               {900, "set_control"},  {700, "set_control"},  {701, "tutorial_control"},
               {799, "tutorial_control"}, {650, "set_control"}};
  for (const auto& c : cases) {
    player p;
    p.write_save("[save1]\nFirsttime=0\nProgress=111\n");
    const auto r = p.run(kToFirstSet + "press 5 " + std::to_string(c.y) + "\nscreens\n");
    EXPECT_TRUE(r.has(std::string("screens training: ") + c.screens)) << c.y;
    // A press clicks once whether or not it hits a band.
    EXPECT_EQ(r.count("33 click"), 1u);
  }
}

// Starting from 222, the saved code tells which answer a press was taken for: 212 is too hard, 222
// just right, 232 too easy. Since 222 also means no answer, the screen has to be checked as well.
// 700 and 800 belong to the band that starts there, while 600 and 900 give no answer.
TEST(TrainingDay, FeedbackBandsIncludeTheirLowerBoundsExceptTooHard) {
  const struct {
    double y;
    const char* progress;  // saved after the press
    const char* screens;
  } cases[] = {
      {600, "222", "feedback_control"}, {601, "212", "day_done_control"},
      {699, "212", "day_done_control"}, {700, "222", "day_done_control"},
      {799, "222", "day_done_control"}, {800, "232", "day_done_control"},
      {899, "232", "day_done_control"}, {900, "222", "feedback_control"},
  };
  for (const auto& c : cases) {
    player p;
    p.write_save("[save1]\nFirsttime=0\nProgress=222\n");
    const auto r = p.run(kThreeSets + "press 320 " + std::to_string(c.y) + "\nscreens\nstate\n");
    EXPECT_EQ(saved(p, "save1", "Progress"), c.progress) << c.y;
    EXPECT_TRUE(r.has(std::string("screens training: ") + c.screens)) << c.y;
    // The new code goes to the save, while the running session keeps the old one.
    EXPECT_TRUE(r.has("progress 222")) << "memory keeps the code trained today";
  }
}

// Set 3 ends on frame 97 with the first press, and the other 14 reach frame 111, the last one
// before the feedback lock opens. At y 850 a press that got through would mean too easy and save
// 232.
TEST(TrainingDay, TheLastSetsPressIsNeverAnAnswer) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=222\n");
  std::string script = kToFirstSet + kSetAndRest + kSetAndRest;
  for (int i = 0; i < 15; ++i) script += "press 320 850\n";
  const auto r = p.run(script + "screens\n");
  EXPECT_TRUE(r.has("screens training: feedback_control"));
  EXPECT_EQ(saved(p, "save1", "Progress"), "222");
}

// The four cases reach the three outcome screens, with the level screen tried for levels 1 and 7
// so that the number in the message is seen to change. Messages contain a doubled backslash
// because line breaks appear escaped in the session's output.
TEST(TrainingDay, OutcomeScreensSayWhatHappenedAndLeadToTheRecords) {
  const struct {
    const char* code;
    const char* answer_y;
    const char* screen;
    const char* message;
    const char* next;
  } cases[] = {
      {"111", "650", "day_done_control",
       "You're done for today!\\r\\nYour feedback has been stored to adapt the program\\r\\nto your "
       "preferences. Remember to take a day of rest\\r\\nbefore your next training day",
       "111"},
      {"131", "850", "level_done_control",
       "Congratulations! \\r\\nYou've already completed Level 1 !\\r\\nBe proud of yourself and "
       "\\r\\nshare this achievement to your friends!",
       "211"},
      {"731", "850", "level_done_control", "You've already completed Level 7 !", "811"},
      {"833", "850", "program_done_control",
       "Congratulations! \\r\\nYou have justed completed our 8 level program.\\r\\nTo continue "
       "training, you can choose a harder level\\r\\nin the setting section.",
       "833"},
  };
  for (const auto& c : cases) {
    player p;
    p.write_save(std::string("[save1]\nFirsttime=0\nProgress=") + c.code + "\n");
    // The frame before the draw and the 14 after it add up to the lock of 15, so the press that
    // follows can act.
    const auto r = p.run(kThreeSets + "press 320 " + c.answer_y + "\nframes 1\nscreens\ndraw\n" +
                         "frames 14\npress 320 850\nframes 1\nscreens\n");
    EXPECT_TRUE(r.has(std::string("screens training: ") + c.screen)) << c.code;
    // A plain search is used because a case may give just part of the message, as for level 7.
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.code << "\n" << r.out;
    EXPECT_EQ(saved(p, "save1", "Progress"), c.next);
    // The day-done screen has no share button, while the other two outcome screens do.
    const bool shares = std::string(c.screen) != "day_done_control";
    EXPECT_EQ(r.has("image fb 0 320 750"), shares) << c.code;
    EXPECT_TRUE(r.has("image continue 0 320 850"));
    EXPECT_TRUE(r.out.find("scene record") != std::string::npos) << c.code;
  }
}

// The press at 850 right after the answer is in the band but too early. Those at 800, 900 and 750
// come after the lock but outside the band, so it is the bounds that reject them. 899 meets both
// conditions.
TEST(TrainingDay, OutcomeContinueActsOnlyInsideItsBandAfterTheLock) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=111\n");
  const auto r = p.run(kThreeSets + "press 320 750\npress 320 850\nframes 14\npress 320 800\npress 320 900\n"
                       "press 320 750\nscreens\npress 320 899\nframes 1\nscreens\n");
  EXPECT_TRUE(r.has("screens training: day_done_control"));
  // Equal first and last positions mean that the records open no more than once. Both would also
  // be equal if the text were absent, which the next check rules out.
  EXPECT_EQ(r.out.find("scene record"), r.out.rfind("scene record"));
  EXPECT_NE(r.out.find("scene record"), std::string::npos);
}

// Just right keeps the code at 111, so the three runs are identical days of 4 + 3 + 3 = 10. The
// log is keyed by day count and not by date, so the same date fills keys 0, 1 and 2 instead of
// overwriting one entry.
TEST(TrainingDay, DaysAreLoggedUnderConsecutiveKeysAlsoOnTheSameDate) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=111\n");
  const std::string day = kThreeSets + "press 320 750\nframes 15\npress 320 850\nframes 1\n";
  p.run(day);
  p.run(day);
  p.run(day);
  const ini_document doc = ini_document::parse(p.save_text());
  EXPECT_EQ(doc.get("save1", "Day"), "3");
  for (const char* key : {"0", "1", "2"}) {
    // Dates are written day first: the session's clock stands at 5 March.
    EXPECT_EQ(doc.get("Date", key), "5/3/2026");
    EXPECT_EQ(doc.get("Dailytotal", key), "10");
  }
  EXPECT_EQ(doc.get("Date", "3"), std::nullopt);
  EXPECT_EQ(doc.get("save1", "Total"), "30");
}

TEST(Tutorial, PagesTurnAfterTheLockAndDoneReturnsToTheSameSet) {
  player p;
  p.write_save("[save1]\nFirsttime=0\nProgress=212\n");
  // Set 2's tutorial: done on set 1, rest skipped, then the tutorial band.
  const auto r = p.run(kToFirstSet + kSetAndRest + "press 320 750\nframes 1\ndraw\n"
                       "press 320 750\nframes 1\ndraw\n"             // locked: page stays
                       "frames 13\npress 320 750\nframes 1\ndraw\n"  // page 2
                       "press 320 850\nframes 1\nscreens\ndraw\nstate\n");
  const auto lines = r.lines();
  EXPECT_TRUE(r.has("text font_title center #000000 320 230 \"Feet On Bench Push Up\""));
  // Page 1 is drawn when the tutorial opens and again after the press that the lock ignored, hence
  // two. Page 2 is drawn once.
  EXPECT_EQ(r.count("image 2_startingposition 0 320 530"), 2u);
  EXPECT_EQ(r.count("image 2_musclecontraction 0 320 530"), 1u);
  EXPECT_TRUE(r.has("text font_body center #000000 320 330 \"Muscle Contraction:\""));
  EXPECT_TRUE(r.has("screens training: set_control"));  // done acted during the lock
  EXPECT_TRUE(r.has("text font_number center #000000 320 400 \"17\""));
  EXPECT_TRUE(r.has("image 2_200 0 320 580"));
  EXPECT_TRUE(r.has("set 2"));
  // Only set 1 has been added: a visit to the tutorial does not count as finishing set 2.
  EXPECT_EQ(saved(p, "save1", "Total"), "13");
}

// Set 1 has three pages and set 3 has four. Continue is pressed once per page, with 15 frames
// between presses because the lock closes again on a new page, and the press on the last page
// leaves the tutorial.
TEST(Tutorial, ContinueOnTheLastPageReturnsToTheSetScreen) {
  const struct {
    int set;
    int pages;
    const char* title;
    const char* last;
  } cases[] = {{1, 3, "Regular Push Up", "1_muscleinvolved"},
               {3, 4, "Inner Chest Push Up", "3_muscleinvolved"}};
  for (const auto& c : cases) {
    player p;
    p.write_save("[save1]\nFirsttime=0\nProgress=111\n");
    std::string script = kToFirstSet;
    // Finishing a set and its rest c.set - 1 times brings the session to the set under test.
    for (int s = 1; s < c.set; ++s) script += kSetAndRest;
    script += "press 320 750\nframes 15\n";
    for (int page = 1; page <= c.pages; ++page) script += "draw\npress 320 750\nframes 15\n";
    const auto r = p.run(script + "screens\n");
    EXPECT_TRUE(r.has(std::string("image ") + c.last + " 0 320 530"));
    EXPECT_TRUE(r.has("screens training: set_control")) << c.set;
    if (c.set == 3) {
      // Set 3 spreads its muscle contraction over two pages, which is why it has one page more
      // than set 1.
      EXPECT_EQ(r.count("text font_body center #000000 320 330 \"Muscle Contraction:\""), 2u);
    }
  }
}

// The 15 frames let the lock open first, so it is the position that makes these presses do
// nothing. 700, 800 and 900 are the edges of the two bands and 650 lies above both; page 1 must
// still be showing.
TEST(Tutorial, BandsAreExclusive) {
  for (const double y : {700.0, 800.0, 900.0, 650.0}) {
    player p;
    p.write_save("[save1]\nFirsttime=0\nProgress=111\n");
    const auto r = p.run(kToFirstSet + "press 320 750\nframes 15\npress 320 " + std::to_string(y) +
                         "\nframes 1\nscreens\ndraw\n");
    EXPECT_TRUE(r.has("screens training: tutorial_control")) << y;
    EXPECT_TRUE(r.has("image 1_startingposition 0 320 530")) << y;
  }
}

}  // namespace
}  // namespace corevia
