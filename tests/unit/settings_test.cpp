// The settings screen: difficulty and level buttons, their marks, the
// stored code, and what an invalid code does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <sstream>

#include "core/ini_document.h"
#include "core/number_text.h"
#include "play_session.h"

namespace corevia {
namespace {

using corevia::testing::play_result;
using corevia::testing::player;

// The main menu's settings button as soon as its lock opens; the settings
// screen has no lock of its own.
const std::string kToSettings = "frames 14\npress 320 850\n";

// One choice on the screen. The flag tells which digit of the code a press sets: the last for a
// difficulty, the first for a level.
struct button {
  const char* image;
  bool difficulty;
  int digit;
  double x, y;  // the image's centre, also the middle of its zone
};

// The order matters: three difficulties, then levels 1 to 8, since the lookups below go by
// position. Centres are written out because the level spacing is uneven, 67 at first and 66 later.
constexpr button kButtons[] = {
    {"easy", true, 1, 140, 430}, {"normal", true, 2, 320, 430}, {"hard", true, 3, 500, 430},
    {"1", false, 1, 90, 600},    {"2", false, 2, 157, 600},     {"3", false, 3, 224, 600},
    {"4", false, 4, 291, 600},   {"5", false, 5, 358, 600},     {"6", false, 6, 424, 600},
    {"7", false, 7, 490, 600},   {"8", false, 8, 556, 600},
};

// The expected rule, worked out apart from the app. From 232, easy gives 232 / 10 * 10 + 1 = 231
// and level 5 gives 500 + 32 = 532; the middle digit is kept both ways.
int pressed_code(int code, const button& b) {
  return b.difficulty ? code / 10 * 10 + b.digit : 100 * b.digit + code % 100;
}

// Takes 1 to 3, for entries 0 to 2; nothing checks the range.
const button& difficulty_button(int d) { return kButtons[d - 1]; }
// Level 1 is entry 3, after the three difficulties, and level 8 is entry 10.
const button& level_button(int level) { return kButtons[2 + level]; }

std::string press_line(double x, double y) {
  return "press " + real_text(x) + ' ' + real_text(y) + '\n';
}

// What one `save` and the `draw` after it printed.
struct snapshot {
  // Empty when there was no file or no Progress key. It is kept as text, so 111.0 and 111 would
  // differ.
  std::optional<std::string> progress;  // as stored
  std::map<std::string, int> marks;     // button image -> frame
  std::vector<std::string> lines;       // everything drawn
};

// Reads the output line by line. A save header starts a new snapshot, the lines up to "---" are
// the file, and text or image lines after that belong to the same snapshot. A script must
// therefore print save before draw.
std::vector<snapshot> snapshots(const play_result& r) {
  std::vector<snapshot> out;
  std::string saved;
  bool in_save = false;
  for (const std::string& l : r.lines()) {
    if (l.starts_with("--- savedata.ini")) {
      // A header with more after the name has no body to collect, so the snapshot is left without
      // a stored code.
      in_save = l == "--- savedata.ini";
      saved.clear();
      out.emplace_back();
      continue;
    }
    if (in_save) {
      if (l == "---") {
        in_save = false;
        out.back().progress = ini_document::parse(saved).get("save1", "Progress");
      } else {
        saved += l + '\n';
      }
      continue;
    }
    // Drawing before the first save has no snapshot to go into and is skipped.
    if (out.empty() || !(l.starts_with("text ") || l.starts_with("image "))) continue;
    out.back().lines.push_back(l);
    std::istringstream words(l);
    std::string what, name;
    int frame = 0;
    // On a text line the third word is no number and the frame reads as 0; the check for "image"
    // below keeps that out of the marks.
    words >> what >> name >> frame;
    for (const button& b : kButtons)
      if (what == "image" && name == b.image) out.back().marks[name] = frame;
  }
  return out;
}

// Frame 0 marks the chosen button and 1 the others. For 523 that is hard and 5; the middle digit
// has no button here.
std::map<std::string, int> marks_for(int code) {
  std::map<std::string, int> m;
  for (const button& b : kButtons) m[b.image] = (b.difficulty ? code % 10 : code / 100) == b.digit ? 0 : 1;
  return m;
}

// The file's inode changes with every write, since a write replaces it.
ino_t inode_of(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Walks all 72 codes, 8 levels by 3 stages by 3 difficulties, and presses each of the 11 buttons
// from every one of them.
TEST(Settings, EveryButtonFromEveryCodeStoresAndMarksTheRulesCode) {
  int checked = 0;
  for (int level = 1; level <= 8; ++level)
    for (int stage = 1; stage <= 3; ++stage)
      for (int difficulty = 1; difficulty <= 3; ++difficulty) {
        const int code = 100 * level + 10 * stage + difficulty;
        SCOPED_TRACE(code);
        player p;
        p.write_save("[save1]\nProgress=" + std::to_string(code) + "\n");
        // Each button from the code, then, when it changed a digit, that
        // digit's own button to come back to the code.
        std::string script = kToSettings + "frames 1\nsave\ndraw\n";
        // Holds the code expected at each snapshot, beginning with the untouched one, so
        // expected[i] pairs with shots[i].
        std::vector<int> expected = {code};
        for (const button& b : kButtons) {
          const button& back = b.difficulty ? difficulty_button(difficulty) : level_button(level);
          // Press the button, then the one that undoes it. From 232, easy gives 231 and normal
          // brings back 232, so the next button starts from the same code.
          for (const button* step : {&b, &back}) {
            script += press_line(step->x, step->y) + "save\ndraw\n";
            expected.push_back(pressed_code(expected.back(), *step));
            // A press on the digit already held leaves the code as it was and needs no way back.
            // That happens twice per code, for its own difficulty and its own level.
            if (expected.back() == code) break;
          }
        }
        const auto r = p.run(script);
        const auto shots = snapshots(r);
        // The loop below indexes both lists by one counter, so unequal lengths must stop the test.
        ASSERT_EQ(shots.size(), expected.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
          EXPECT_EQ(shots[i].progress, std::to_string(expected[i])) << "after step " << i;
          EXPECT_EQ(shots[i].marks, marks_for(expected[i])) << "after step " << i;
          ++checked;
        }
        EXPECT_EQ(expected.back(), code);
        // The first entry of expected is no press on this screen, but the main menu press that led
        // here clicks too, so the counts agree: 21 each.
        EXPECT_EQ(r.events("click").size(), expected.size());
        EXPECT_EQ(r.events("scene setting").size(), 1u);
      }
  // Per code: the first draw, 11 presses and a way back from the 9 that
  // changed the code.
  EXPECT_EQ(checked, 72 * (1 + 11 + 9));
}

TEST(Settings, DrawsTheTitleLabelsAndButtons) {
  player p;
  p.write_save("[save1]\nProgress=523\n");
  const auto shots = snapshots(p.run(kToSettings + "frames 1\nsave\ndraw\n"));
  ASSERT_EQ(shots.size(), 1u);
  // In drawing order, which the comparison checks too. With 523 just hard and 5 are at frame 0.
  const std::vector<std::string> expected = {
      "text font_title center #000000 320 230 \"Tavoro Corevia\"",
      "image main_menu 0 320 850",
      "image reset_everthing 0 320 750",
      "text font_heading left #000000 230 330 \"Adjust Difficulty\"",
      "text font_heading left #000000 230 500 \"Adjust Level\"",
      "image easy 1 140 430",
      "image normal 1 320 430",
      "image hard 0 500 430",
      "image 1 1 90 600",
      "image 2 1 157 600",
      "image 3 1 224 600",
      "image 4 1 291 600",
      "image 5 0 358 600",
      "image 6 1 424 600",
      "image 7 1 490 600",
      "image 8 1 556 600",
  };
  EXPECT_EQ(shots[0].lines, expected);
}

TEST(Settings, PressesOutsideTheButtonsOnlyClick) {
  // Probes zone edges, which do not belong to the zone. Easy spans 140 ± 80 by 430 ± 30, so x = 60
  // misses and 60.5 hits, giving 231. Levels span 30 each way, so 391 falls between 5, ending at
  // 388, and 6, starting at 394.
  const struct {
    double x, y;
    std::optional<int> stored;  // nullopt: nothing written
  } cases[] = {
      {230, 430, std::nullopt},  // between easy and normal
      {124, 600, std::nullopt},  // between levels 1 and 2
      {60, 430, std::nullopt},   {220, 430, std::nullopt}, {140, 400, std::nullopt},
      {140, 460, std::nullopt},  {60, 600, std::nullopt},  {586, 600, std::nullopt},
      {90, 570, std::nullopt},   {90, 630, std::nullopt},  {320, 800, std::nullopt},
      {320, 900, std::nullopt},  {320, 940, std::nullopt}, {320, 700, std::nullopt},
      {60.5, 430, 231},          {140, 400.5, 231},        {579.5, 459.5, 233},
      {60.5, 600, 132},          {585.5, 629.5, 832},      {391, 600, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(real_text(c.x) + "," + real_text(c.y));
    player p;
    p.write_save("[save1]\nProgress=232\n");
    const ino_t before = inode_of(p.save_path());
    const auto r = p.run(kToSettings + "frames 1\n" + press_line(c.x, c.y) + "frames 1\nscreens\n");
    // One click from the main menu and one from this press: a miss still clicks.
    EXPECT_EQ(r.events("click").size(), 2u);
    EXPECT_TRUE(r.has("screens setting: setting_control"));
    if (c.stored) {
      EXPECT_EQ(p.save_text(), "[save1]\nProgress=" + std::to_string(*c.stored) + "\n");
    } else {
      EXPECT_EQ(p.save_text(), "[save1]\nProgress=232\n");
      // Equal text could also come from writing the same code again; the unchanged inode shows
      // that no save was made.
      EXPECT_EQ(inode_of(p.save_path()), before);
    }
  }
}

// Easy is pressed while the difficulty is 1 already. The write shows as 111.0 turning into 111,
// and as a file appearing where there was none.
TEST(Settings, APressOnTheCurrentDigitStillWritesTheCode) {
  const struct {
    std::optional<std::string> file;
    std::string after;
  } cases[] = {
      {"[save1]\nProgress=111.0\n", "[save1]\nProgress=111\n"},
      {std::nullopt, "[save1]\nProgress=111\n"},  // no file: the default code
  };
  for (const auto& c : cases) {
    player p;
    if (c.file) p.write_save(*c.file);
    p.run(kToSettings + "frames 1\npress 140 430\n");
    EXPECT_EQ(p.save_text(), c.after);
  }
}

TEST(Settings, AnInvalidCodeIsNeitherMarkedNorChanged) {
  // Each breaks the rule in its own way: 834 has a good level and stage but difficulty 4, 140 has
  // stage 4 and difficulty 0, and 111.5 is not whole.
  for (const char* code : {"999", "111.5", "140", "0", "-111", "834"}) {
    SCOPED_TRACE(code);
    player p;
    const std::string file = std::string("[save1]\nProgress=") + code + "\n";
    p.write_save(file);
    const ino_t before = inode_of(p.save_path());
    std::string script = kToSettings + "frames 1\nsave\ndraw\n";
    // Presses every place where a button would be, though none is drawn for such a code.
    for (const button& b : kButtons) script += press_line(b.x, b.y);
    script += "frames 1\nsave\ndraw\nstate\n";
    const auto r = p.run(script);
    const auto shots = snapshots(r);
    ASSERT_EQ(shots.size(), 2u);
    // The title, labels and the two other buttons remain, so the user can still leave the screen
    // or reset.
    const std::vector<std::string> expected = {
        "text font_title center #000000 320 230 \"Tavoro Corevia\"",
        "image main_menu 0 320 850",
        "image reset_everthing 0 320 750",
        "text font_heading left #000000 230 330 \"Adjust Difficulty\"",
        "text font_heading left #000000 230 500 \"Adjust Level\"",
    };
    EXPECT_EQ(shots[0].lines, expected);
    EXPECT_EQ(shots[1].lines, expected);
    EXPECT_EQ(p.save_text(), file);
    EXPECT_EQ(inode_of(p.save_path()), before);
    EXPECT_TRUE(r.has(std::string("progress ") + code));
    // The way in plus 11 presses makes 12 clicks: the presses are heard even though they change
    // nothing.
    EXPECT_EQ(r.events("click").size(), 1 + std::size(kButtons));
  }
}

TEST(Settings, MainMenuAndResetLeaveTheScreen) {
  player p;
  // The two presses land near opposite sides of the screen, just below and just above y = 800, the
  // line between the main menu's zone and the reset zone.
  const auto menu = p.run(kToSettings + "frames 1\npress 5 801\nframes 1\nscreens\n");
  // The count adds up as 14 frames, the first press, 1 frame and this press.
  EXPECT_TRUE(menu.has("17 scene start"));
  EXPECT_TRUE(menu.has("screens start: start_control"));
  const auto reset = p.run(kToSettings + "frames 1\npress 635 799\nframes 1\nscreens\n");
  // Reset does not change the scene: another control takes over within setting.
  EXPECT_TRUE(reset.has("screens setting: reset_control"));
  EXPECT_EQ(reset.events("click").size(), 2u);
  // No save was given to this player, and going through these screens must not create one.
  EXPECT_FALSE(std::filesystem::exists(p.save_path()));
}

}  // namespace
}  // namespace corevia
