// The keyboard alone: Tab and Shift+Tab move a ring over the screen's
// actions in reading order, Enter and Space press the focused one.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "play_session.h"

namespace corevia::testing {
namespace {

std::vector<std::string> with_prefix(const play_result& r, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : r.lines())
    if (l.starts_with(prefix)) out.push_back(l);
  return out;
}

// A first day, one step per line: the touch, and the keys that do the same
// in the same number of frames.
struct step {
  std::string touch, keys;
};
const std::vector<step> kFirstDay = {
    {"frames 16\nframes 1\npress 320 550\n", "frames 16\nkey tab\nkey enter\n"},  // Start Training
    {"frames 1\nanswer ok 21\nframes 16\n", "frames 1\nanswer ok 21\nframes 16\n"},
    {"press 320 750\nframes 16\n", "key enter\nframes 16\n"},  // Start Today, focused first
    {"frames 1\npress 320 850\nframes 16\n", "key tab\nkey enter\nframes 16\n"},  // Done
    {"press 320 850\nframes 16\n", "key space\nframes 16\n"},  // the rest's Continue
    {"frames 1\npress 320 850\nframes 16\n", "key tab\nkey enter\nframes 16\n"},
    {"press 320 850\nframes 16\n", "key enter\nframes 16\n"},
    {"frames 1\npress 320 850\nframes 16\n", "key shift-tab\nkey enter\nframes 16\n"},
    {"frames 1\npress 320 750\nframes 16\n", "key tab\nkey enter\nframes 16\n"},  // Just Right
    {"press 320 850\nframes 16\n", "key enter\nframes 16\n"},  // Continue: the records
};

TEST(KeyboardFocus, AFirstDayByKeysAloneSavesWhatTheSameDayByTouchSaves) {
  std::string touch, keys;
  for (const step& s : kFirstDay) {
    touch += s.touch;
    keys += s.keys;
  }
  player by_touch, by_keys;
  const play_result t = by_touch.run(touch + "screens\nsave\n");
  const play_result k = by_keys.run(keys + "screens\nsave\n");
  ASSERT_EQ(t.status, 0) << t.err;
  ASSERT_EQ(k.status, 0) << k.err;
  EXPECT_TRUE(k.has("screens record: record_control ads_control"));
  EXPECT_EQ(by_keys.save_text(), by_touch.save_text());
  EXPECT_NE(by_keys.save_text().find("Dailytotal"), std::string::npos);
  EXPECT_EQ(t.events("click").size(), k.events("click").size());
}

TEST(KeyboardFocus, TabVisitsEveryActionInReadingOrderAndShiftTabGoesBack) {
  // The settings screen: three difficulties, eight levels, reset, main menu.
  player p;
  std::string script = "frames 16\npress 320 850\nframes 16\nsemantics\n";
  for (int i = 0; i < 14; ++i) script += "key tab\ndraw\n";
  script += "key shift-tab\nkey shift-tab\ndraw\n";
  const play_result r = p.run(script);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected;
  for (const std::string& l : with_prefix(r, "semantics ")) {
    std::istringstream w(l);
    std::string word, role, detail;
    double left, top, right, bottom;
    w >> word >> role >> detail >> left >> top >> right >> bottom;
    if (role != "button" && role != "toggle") continue;
    std::ostringstream ring;
    ring << "ring " << left + 3 << ' ' << top + 3 << ' ' << right - 3 << ' ' << bottom - 3;
    expected.push_back(ring.str());
  }
  ASSERT_EQ(expected.size(), 13u);
  std::vector<std::string> rings = with_prefix(r, "ring ");
  ASSERT_EQ(rings.size(), 15u);  // one per frame drawn
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(rings[i], expected[i]) << i;
  EXPECT_EQ(rings[13], expected[0]);  // round again
  EXPECT_EQ(rings[14], expected[11]);  // two back
}

TEST(KeyboardFocus, EveryScreenActionIsReachableAndEscapeAtTheMainMenuDoesNothing) {
  // Through the main menu's actions: the maker's links open, Settings is
  // reached by Tab alone, and Escape before and after does nothing.
  player p;
  // Start Training is first; then the three pages of the maker, More Apps,
  // Community, and back to Settings.
  const std::string script =
      "frames 16\nkey escape\n"
      "key tab\nkey tab\nkey enter\nkey tab\nkey enter\nkey tab\nkey enter\n"
      "key tab\nkey tab\nkey enter\nkey tab\nkey tab\nkey enter\n"
      "key escape\nkey shift-tab\nkey enter\nframes 2\nscreens\n";
  const play_result r = p.run(script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(with_prefix(r, "17 ").size(), 0u);  // Escape: no press, no click
  std::vector<std::string> opened;
  for (const auto& l : r.lines())
    if (const auto at = l.find(" open-url "); at != std::string::npos) opened.push_back(l.substr(at + 10));
  EXPECT_EQ(opened.size(), 5u);
  EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()).size(), 5u);
  EXPECT_TRUE(r.has("screens setting: setting_control"));
  EXPECT_FALSE(r.has("screens start: start_control"));
}

}  // namespace
}  // namespace corevia::testing
