// What every screen of the gallery says it shows: each drawn text once, and
// each press zone as one named action whose middle presses that zone and
// which Tab and Enter reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "play_session.h"

namespace corevia::testing {
namespace {

struct node {
  std::string role, detail, name;
  double left = 0, top = 0, right = 0, bottom = 0;
  double cx() const { return (left + right) / 2; }
  double cy() const { return (top + bottom) / 2; }
  bool action() const { return role == "button" || role == "toggle"; }
  bool holds(double x, double y) const { return x > left && x < right && y > top && y < bottom; }
};

// The JSON string literal that ends a line, as text.
std::string string_at_end(const std::string& line) {
  std::string out;
  for (std::size_t i = line.find('"') + 1; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    const char e = line[++i];
    out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
  }
  return out;
}

// A text as it is read out: one line.
std::string spoken(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct gallery_screen {
  std::string name, prefix, ini;
};

std::vector<gallery_screen> gallery_screens() {
  std::vector<gallery_screen> screens;
  const std::filesystem::path dir = std::filesystem::path(COREVIA_SOURCE_DIR) / "tools" / "gallery.d";
  std::vector<std::filesystem::path> scripts;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".play") scripts.push_back(e.path());
  std::sort(scripts.begin(), scripts.end());
  for (const auto& script : scripts) {
    std::filesystem::path ini = script;
    ini.replace_extension(".ini");
    const std::string seed = std::filesystem::exists(ini) ? read_file(ini) : "";
    std::istringstream in(read_file(script));
    std::string prefix;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("shot "))
        screens.push_back({script.stem().string() + "/" + line.substr(5), prefix, seed});
      else
        prefix += line + '\n';
    }
  }
  return screens;
}

play_result run_on(const gallery_screen& s, const std::string& tail) {
  player p;
  if (!s.ini.empty()) p.write_save(s.ini);
  return p.run(s.prefix + tail);
}

// Every line but the clicks: what a press did.
std::vector<std::string> effects(const play_result& r) {
  std::vector<std::string> out;
  for (const auto& l : r.lines())
    if (!l.ends_with(" click")) out.push_back(l);
  return out;
}

// Every line but the keyboard's ring.
std::vector<std::string> without_ring(const play_result& r) {
  std::vector<std::string> out;
  for (const auto& l : r.lines())
    if (!l.starts_with("ring ")) out.push_back(l);
  return out;
}

TEST(Semantics, EveryGalleryScreenNamesEachZoneOnceAndSaysEachTextOnce) {
  const std::vector<gallery_screen> screens = gallery_screens();
  ASSERT_GT(screens.size(), 30u);
  for (const gallery_screen& s : screens) {
    SCOPED_TRACE(s.name);
    const play_result shown = run_on(s, "draw\nsemantics\n");
    ASSERT_EQ(shown.status, 0) << shown.err;
    std::multiset<std::string> drawn, said;
    std::vector<node> actions;
    for (const std::string& l : shown.lines()) {
      if (l.starts_with("text ")) drawn.insert(spoken(string_at_end(l)));
      if (!l.starts_with("semantics ")) continue;
      node n;
      std::istringstream words(l.substr(10));
      words >> n.role >> n.detail >> n.left >> n.top >> n.right >> n.bottom;
      n.name = string_at_end(l);
      if (n.action())
        actions.push_back(n);
      else
        said.insert(n.name);
    }
    EXPECT_EQ(drawn, said);
    ASSERT_FALSE(actions.empty());
    // While the number dialog is open, it takes every press and key.
    const bool asking = shown.out.find(" prompt ") != std::string::npos;
    if (asking && s.prefix.find("answer ") == std::string::npos) continue;
    for (std::size_t index = 0; index < actions.size(); ++index) {
      const node& a = actions[index];
      SCOPED_TRACE(a.name);
      EXPECT_FALSE(a.name.empty());
      // The action's press lands in its own zone and in no other one.
      EXPECT_EQ(std::count_if(actions.begin(), actions.end(),
                              [&](const node& b) { return b.holds(a.cx(), a.cy()); }),
                1);
      // The marked choice is pressed already; every other action does
      // something a click alone does not.
      if (a.detail == "on") continue;
      // Past any input lock that a screen just made still holds.
      const std::string before = "frames 15\n";
      const std::string after = "frames 2\nscreens\nstate\nsave\ndraw\n";
      const play_result pressed = run_on(s, before + "press " + std::to_string(a.cx()) + " " +
                                                std::to_string(a.cy()) + "\n" + after);
      const play_result idle = run_on(s, before + "frames 1\n" + after);
      EXPECT_NE(effects(pressed), effects(idle));
      // The keyboard reaches it: Tab to it and Enter do what the touch does.
      std::string tabs, waits;
      for (std::size_t t = 0; t <= index; ++t) {
        tabs += "key tab\n";
        waits += "frames 1\n";
      }
      const play_result by_touch = run_on(s, before + waits + "press " + std::to_string(a.cx()) +
                                                 " " + std::to_string(a.cy()) + "\n" + after);
      const play_result by_keys = run_on(s, before + tabs + "key enter\n" + after);
      EXPECT_EQ(without_ring(by_keys), without_ring(by_touch));
    }
  }
}

}  // namespace
}  // namespace corevia::testing
