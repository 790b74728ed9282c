// Resetting everything from the settings: the confirmation, its lock, and
// the fresh install it leaves.
#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/number_text.h"
#include "play_session.h"

namespace corevia {
namespace {

using corevia::testing::play_result;
using corevia::testing::player;

// Settings at frame 15, the confirmation at 16: its lock opens at 31.
const std::string kToConfirmation = "frames 14\npress 320 850\npress 320 750\n";

// Every value differs from a fresh install, so whatever survives a reset shows. The counts 10 + 20
// + 20 match the total of 50.
std::string used_save() {
  return "[save1]\nFirsttime=0\nProgress=213\nTotal=50\nDay=3\nNextworkout=" +
         real_text(to_date_time({2026, 3, 9, 18, 30, 0})) +
         "\n[Date]\n0=1/3/2026\n1=2/3/2026\n2=3/3/2026\n[Dailytotal]\n0=10\n1=20\n2=20\n";
}

// Position of the first line equal to `line`, or the number of lines when there is none. An absent
// line thus sorts after all others, so "a before b" alone doesn't prove that b was printed.
std::size_t index_of(const play_result& r, const std::string& line) {
  const auto lines = r.lines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  return lines.size();
}

TEST(ResetEverything, ConfirmingLeavesAFreshInstall) {
  player p;  // launched 2026-03-05
  p.write_save(used_save());
  // The press lands on frame 31, the first with the lock open. The clock moves two days on before
  // it, so that the reset day can be told from the launch day. y 701 is just inside the button's
  // band.
  const auto r = p.run(kToConfirmation + "frames 14\nclock \"2026-03-07 10:00:00\"\npress 320 701\nsave\n"
                       // the main menu of the restarted app, then the records
                       "frames 15\npress 320 790\nframes 1\ndraw\nscreens\n"
                       // back to the main menu, then the training overview
                       "frames 15\npress 320 850\nframes 15\npress 320 550\nframes 1\nstate\nsave\n");
  // Restart first, then the start scene, both in the frame of the press.
  ASSERT_LT(index_of(r, "31 restart"), index_of(r, "31 scene start"));
  // Needed beside the order check, which would also hold if the start scene never came.
  EXPECT_LT(index_of(r, "31 scene start"), r.lines().size());
  // One for each `save` in the script: neither the reset nor the visits to the records and the
  // training overview wrote a new file.
  EXPECT_EQ(r.count("--- savedata.ini (none)"), 2u);
  // Records: nothing done, the reset day is the next training day, no rows.
  for (const char* line : {"text font_body center #000000 510 330 \"0\"",
                           "text font_body center #000000 510 360 \"0\"",
                           "text font_body center #000000 510 390 \"7/3/2026\""})
    EXPECT_TRUE(r.has(line)) << line;
  for (const char* date : {"1/3/2026", "2/3/2026", "3/3/2026"})
    EXPECT_EQ(r.out.find(date), std::string::npos) << date;
  // Training asks for the fitness test again, at the first code.
  bool prompted = false;
  for (const std::string& l : r.lines()) prompted |= l.find(" prompt ") != std::string::npos;
  EXPECT_TRUE(prompted);
  EXPECT_TRUE(r.has("firsttime 1"));
  EXPECT_TRUE(r.has("progress 111"));
  // Looks at the disk itself, besides what the script printed.
  EXPECT_FALSE(std::filesystem::exists(p.save_path()));

  // A later launch sees a fresh install too, at the first code.
  const auto settings = p.run("frames 14\npress 320 850\nframes 1\ndraw\n");
  EXPECT_TRUE(settings.has("image easy 0 140 430"));
  EXPECT_TRUE(settings.has("image 1 0 90 600"));
}

TEST(ResetEverything, NothingIsDeletedBeforeTheConfirmationsLockOpens) {
  // The confirmation opens at frame 16, so 13 idle frames put the third press on 30, one frame
  // early. In the second case it comes at frame 22, like a user tapping on at the same spot.
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"confirmed at once", kToConfirmation + "frames 13\npress 320 750\nframes 20\n"},
      {"settings button pressed twice", "frames 14\npress 320 850\npress 320 750\nframes 5\npress 320 750\nframes 20\n"},
      {"main menu at once", kToConfirmation + "frames 13\npress 320 850\nframes 20\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player p;
    p.write_save(used_save());
    const auto r = p.run(c.script + "screens\n");
    // The whole text is compared, so even a rewrite that changed a single key would fail.
    EXPECT_EQ(p.save_text(), used_save());
    EXPECT_TRUE(r.events("restart").empty());
    EXPECT_TRUE(r.has("screens setting: reset_control"));
    // Settings, confirmation and the early press: a locked screen still clicks.
    EXPECT_EQ(r.events("click").size(), 3u);
  }
}

TEST(ResetEverything, MainMenuRestartsAndKeepsTheFile) {
  player p;
  p.write_save(used_save());
  // y 899 is just inside the lower band. The app restarts as after a reset, but without deleting
  // anything.
  const auto r = p.run(kToConfirmation + "frames 14\npress 320 899\nframes 1\nscreens\n");
  EXPECT_LT(index_of(r, "31 restart"), index_of(r, "31 scene start"));
  EXPECT_TRUE(r.has("screens start: start_control"));
  EXPECT_EQ(p.save_text(), used_save());
}

TEST(ResetEverything, OnlyItsTwoBandsAct) {
  // The edges 700, 800 and 900 are inert, so 800 belongs to neither the reset band above it nor
  // the main menu band below it; 650 lies outside both.
  for (const double y : {700.0, 800.0, 900.0, 650.0}) {
    SCOPED_TRACE(y);
    player p;
    p.write_save(used_save());
    const auto r = p.run(kToConfirmation + "frames 14\npress 320 " + real_text(y) + "\nframes 1\nscreens\n");
    EXPECT_TRUE(r.events("restart").empty());
    EXPECT_TRUE(r.has("screens setting: reset_control"));
    // The press did arrive and clicked, so the unchanged file isn't due to a press that got lost.
    EXPECT_EQ(r.events("click").size(), 3u);
    EXPECT_EQ(p.save_text(), used_save());
  }
}

TEST(ResetEverything, DrawsTheQuestion) {
  player p;
  const auto r = p.run(kToConfirmation + "frames 1\ndraw\n");
  // In order of drawing. The line break inside the question is printed as escapes, which keeps one
  // text on one transcript line.
  const std::vector<std::string> expected = {
      "text font_title center #000000 320 230 \"Tavoro Corevia\"",
      "image main_menu 0 320 850",
      "image reset_everthing 0 320 750",
      "text font_heading center #000000 320 380 \"Are You Sure \\r\\nYou Want To Reset Everything?\"",
  };
  std::vector<std::string> drawn;
  for (const std::string& l : r.lines())
    if (l.starts_with("text ") || l.starts_with("image ")) drawn.push_back(l);
  EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace corevia
