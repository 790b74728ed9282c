// Every button is the size of its press zone: for each press zone of each
// gallery screen, the button drawn for it covers the zone to within 4
// canvas units on every bounded side, reaches no more than 4 units past
// it, and lies over no other zone of the screen.
//
// The zones are the screens' written ones, held here as a table of their
// own. A button's box is the half-opaque pixels of its artwork at the
// place the screen draws it; a record page's pager label is a button
// through the control the painter draws behind it. An unbounded side (a
// band across the whole width) asks nothing of the button on that side.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "gallery_shots.h"
#include "look_measure.h"
#include "runtimes/common/layout/look.h"
#include "tests/runtimes/desktop/text_file.h"

namespace corevia::sdl {
namespace {

using testing_gallery::shoot_gallery;

constexpr double kTolerance = 4;
constexpr double kOpen = std::numeric_limits<double>::infinity();

// x0 < x < x1 and y0 < y < y1; an infinite bound is no bound.
struct zone {
  const char* what;  // an image's name, or a pager label's text
  double x0, x1, y0, y1;
  bool pager = false;
};

// The boxes are in canvas units, [x0, x1) x [y0, y1).
struct box {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

constexpr zone band(const char* what, double y0, double y1) { return {what, -kOpen, kOpen, y0, y1}; }
constexpr zone pager(const char* what, double x0, double x1, double y0, double y1) {
  return {what, x0, x1, y0, y1, true};
}

const std::vector<zone> kStart{
    band("training", 520, 580),     band("promo_app_1", 580, 640), band("promo_app_2", 640, 700),
    band("promo_videos", 700, 760), band("record", 760, 820),
    {"social_page", 430, kOpen, 820, 900},
    {"moreapps", -kOpen, 230, 820, 900},
    {"setting", 235, 405, 820, 900},
};
const std::vector<zone> kOverview{band("start_today", 700, 800), band("main_menu", 800, 900)};
const std::vector<zone> kSet{band("done", 800, 900), band("tutorial", 700, 800)};
const std::vector<zone> kRest{band("continue", 800, 900)};
const std::vector<zone> kFeedback{band("too_hard", 600, 700), band("just_right", 700, 800),
                                  band("too_easy", 800, 900)};
const std::vector<zone> kDayDone{band("continue", 800, 900)};
const std::vector<zone> kLevelDone{band("fb", 700, 800), band("continue", 800, 900)};
const std::vector<zone> kTutorial{band("continue", 700, 800), band("done", 800, 900)};
const std::vector<zone> kRecord1{band("continue", 800, 900), band("fb", 700, 800),
                                 pager("Next >>>", -kOpen, kOpen, 600, 699)};
const std::vector<zone> kRecord23{band("continue", 800, 900), band("fb", 700, 800),
                                  pager("Next >>>", 370, kOpen, 645, 699),
                                  pager("<<< Previous", -kOpen, 370, 645, 699)};
const std::vector<zone> kRecord4{band("continue", 800, 900), band("fb", 700, 800),
                                 pager("<<< Previous", -kOpen, 370, 645, 675)};
const std::vector<zone> kSettings{
    band("main_menu", 800, 900),
    {"easy", 60, 220, 400, 460}, {"normal", 240, 400, 400, 460}, {"hard", 420, 580, 400, 460},
    {"1", 60, 120, 570, 630},    {"2", 127, 187, 570, 630},     {"3", 194, 254, 570, 630},
    {"4", 261, 321, 570, 630},   {"5", 328, 388, 570, 630},     {"6", 394, 454, 570, 630},
    {"7", 460, 520, 570, 630},   {"8", 526, 586, 570, 630},
    band("reset_everthing", 700, 800),
};
const std::vector<zone> kReset{band("reset_everthing", 700, 800), band("main_menu", 800, 900)};

// Gallery shot -> the zones of the screen it shows. The sponsor countdown
// takes no presses (the screen beneath keeps its zones, out of sight).
const std::map<std::string, const std::vector<zone>*>& screens() {
  static const std::map<std::string, const std::vector<zone>*> m{
      {"main_menu", &kStart},
      {"fitness_test_prompt", &kOverview},
      {"training_overview_113", &kOverview},
      {"training_overview_232", &kOverview},
      {"training_overview_831", &kOverview},
      {"set_1", &kSet}, {"set_2", &kSet}, {"set_3", &kSet},
      {"rest", &kRest},
      {"feedback", &kFeedback},
      {"day_done", &kDayDone},
      {"level_done", &kLevelDone}, {"program_done", &kLevelDone},
      {"tutorial_1_page_1", &kTutorial}, {"tutorial_1_page_2", &kTutorial}, {"tutorial_1_page_3", &kTutorial},
      {"tutorial_2_page_1", &kTutorial}, {"tutorial_2_page_2", &kTutorial}, {"tutorial_2_page_3", &kTutorial},
      {"tutorial_3_page_1", &kTutorial}, {"tutorial_3_page_2", &kTutorial}, {"tutorial_3_page_3", &kTutorial},
      {"tutorial_3_page_4", &kTutorial},
      {"record_1", &kRecord1}, {"record_2", &kRecord23}, {"record_3", &kRecord23}, {"record_4", &kRecord4},
      {"settings", &kSettings}, {"settings_level_3", &kSettings}, {"settings_easy", &kSettings},
      {"reset_confirm", &kReset},
  };
  return m;
}

using corevia::testing::read_text;

// The half-opaque pixels of an image frame drawn centred on (x, y), at
// scale 1 as the painter places it.
box artwork_box(const asset_index& assets, std::string_view name, int frame, double x, double y) {
  const std::filesystem::path* file = assets.file(name, frame);
  if (!file) return {};
  const std::string svg = read_text(*file);
  const surface_ptr s = testing_look::svg_surface(svg);
  if (!s) return {};
  const double left = std::lround(x - s->w / 2.0), top = std::lround(y - s->h / 2.0);
  box b{1e9, -1e9, 1e9, -1e9};
  for (int py = 0; py < s->h; ++py) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(s->pixels) + py * s->pitch);
    for (int px = 0; px < s->w; ++px)
      if ((row[px] >> 24) >= 128) {
        b.x0 = std::min(b.x0, left + px);
        b.x1 = std::max(b.x1, left + px + 1);
        b.y0 = std::min(b.y0, top + py);
        b.y1 = std::max(b.y1, top + py + 1);
      }
  }
  return b.x1 < b.x0 ? box{} : b;
}

// The control the painter draws behind a pager label of the frame.
std::optional<box> pager_box(const display_list& frame, std::string_view label) {
  for (const look::control& c : look::controls(frame))
    if (c.label == label) return box{c.box.x, c.box.x + c.box.w, c.box.y, c.box.y + c.box.h};
  return std::nullopt;
}

// Whether the box covers any point strictly inside the zone.
bool over(const box& b, const zone& z) { return b.x1 > z.x0 && b.x0 < z.x1 && b.y1 > z.y0 && b.y0 < z.y1; }

std::string describe(const box& b) {
  std::ostringstream s;
  s << "x " << b.x0 << ".." << b.x1 << ", y " << b.y0 << ".." << b.y1;
  return s.str();
}

TEST(LookZones, EveryDrawnButtonIsTheSizeOfItsZone) {
  const auto& g = shoot_gallery();
  ASSERT_TRUE(g.failures.empty()) << ::testing::PrintToString(g.failures);
  testing_look::canvas_renderer r;
  std::map<std::string, testing_look::image> drawn_shots;
  const auto pictures = [&](const testing_gallery::shot& s) -> const testing_look::image& {
    auto it = drawn_shots.find(s.name);
    if (it == drawn_shots.end()) it = drawn_shots.emplace(s.name, r.render(s.frame)).first;
    return it->second;
  };
  const asset_index& assets = r.paint().assets();
  std::size_t checked = 0, shots = 0;
  for (const auto& shot : g.shots) {
    const auto it = screens().find(shot.name);
    if (it == screens().end()) continue;
    ++shots;
    const std::vector<zone>& zones = *it->second;
    std::vector<box> drawn;
    for (const zone& z : zones) {
      SCOPED_TRACE(shot.name + ": " + z.what);
      std::optional<box> b;
      if (z.pager) {
        b = pager_box(shot.frame, z.what);
        if (b) {
          // The painter draws it: inside its rounded corners, away from the
          // texts on it, the picture is the control's fill.
          const testing_look::image& picture = pictures(shot);
          std::size_t inside = 0, filled = 0;
          for (int y = static_cast<int>(b->y0) + 3; y < static_cast<int>(b->y1) - 3; ++y)
            for (int x = static_cast<int>(b->x0) + 20; x < static_cast<int>(b->x1) - 20; ++x) {
              ++inside;
              if (picture.at(x, y) == look::kControlFill) ++filled;
            }
          EXPECT_GT(filled * 10, inside * 6) << "the control is not drawn: " << filled << " of " << inside;
        }
      } else {
        for (const draw_command& c : shot.frame.commands())
          if (c.what == draw_command::kind::image && c.image.name == z.what) {
            b = artwork_box(assets, c.image.name, c.image.frame, c.image.x, c.image.y);
            break;
          }
      }
      ASSERT_TRUE(b && !b->empty()) << "nothing drawn for the zone";
      drawn.push_back(*b);
      ++checked;
      const auto near = [](double edge, double bound) { return std::isinf(bound) || std::abs(edge - bound) <= kTolerance; };
      EXPECT_TRUE(near(b->x0, z.x0) && near(b->x1, z.x1) && near(b->y0, z.y0) && near(b->y1, z.y1))
          << "drawn " << describe(*b) << " for the zone " << describe({z.x0, z.x1, z.y0, z.y1});
    }
    for (std::size_t i = 0; i < zones.size(); ++i) {
      for (std::size_t j = 0; j < zones.size(); ++j) {
        if (i == j) continue;
        EXPECT_FALSE(over(drawn[i], zones[j]))
            << shot.name << ": the button of " << zones[i].what << " (" << describe(drawn[i])
            << ") reaches over the zone of " << zones[j].what;
      }
    }
  }
  EXPECT_EQ(shots, screens().size());
  EXPECT_GT(checked, 80u);
}

}  // namespace
}  // namespace corevia::sdl
