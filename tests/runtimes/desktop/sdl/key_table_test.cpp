// The keys as presses: each key a screen maps lands on a button it shows,
// and a whole day goes by keys alone through the same press path as a
// touch (click, input lock, zones).
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/corevia_app.h"
#include "runtimes/headless/session.h"
#include "runtimes/common/layout/text_layout.h"
#include "runtimes/common/posix/assets.h"
#include "runtimes/desktop/sdl/asset_index.h"
#include "runtimes/desktop/sdl/text_cache.h"

namespace corevia::sdl {
namespace {

constexpr app_key kAllKeys[] = {app_key::enter,   app_key::space,   app_key::escape, app_key::digit_1,
                                app_key::digit_2, app_key::digit_3, app_key::left,   app_key::right};
constexpr int kLockFrames = 15;

struct day_by_keys : ::testing::Test {
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("corevia-keys-" + std::to_string(::getpid()));
  std::ostringstream events;
  std::unique_ptr<headless_session> session;
  asset_index assets = asset_index::scan(asset_folder() / "images");
  font_book fonts;

  void SetUp() override {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    session_options o;
    o.data = data;
    o.now = to_date(2026, 3, 5, 18, 30);
    o.seed = 3;
    session = std::make_unique<headless_session>(make_corevia, events, o);
    session->launch();
  }
  void TearDown() override { std::filesystem::remove_all(data); }

  static date_time to_date(int y, int m, int d, int h, int min) {
    // Days since 1899-12-30 of a civil date, as the app counts them.
    const auto days_from_civil = [](int yy, unsigned mm, unsigned dd) {
      yy -= mm <= 2;
      const int era = (yy >= 0 ? yy : yy - 399) / 400;
      const unsigned yoe = static_cast<unsigned>(yy - era * 400);
      const unsigned doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
      const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
      return era * 146097 + static_cast<int>(doe) - 719468;
    };
    return days_from_civil(y, m, d) - days_from_civil(1899, 12, 30) + (h * 60 + min) / 1440.0;
  }

  // The screen in front: the last word of the screens line that is not a
  // controller beside it.
  std::string front() const {
    std::istringstream words(session->app().screens_text());
    std::string w, last;
    while (words >> w)
      if (w != "ads_control" && w != "sponsor_countdown" && w != "level_share" && w != "record_share")
        last = w;
    return last;
  }
  std::string scene() const {
    std::istringstream words(session->app().screens_text());
    std::string first, name;
    words >> first >> name;
    return name.substr(0, name.size() - 1);
  }
  std::size_t clicks() const {
    std::size_t n = 0;
    std::istringstream lines(events.str());
    for (std::string l; std::getline(lines, l);) n += l.ends_with(" click");
    return n;
  }
  void key(app_key k) {
    const std::optional<press> p = session->app().press_for_key(k);
    if (p)
      session->frame(std::span<const press>(&*p, 1));
    else
      session->frame();
  }
  // The key's press lies on an image or a text the screen shows (not the
  // background), so the user sees what a key presses.
  void expect_keys_on_visible_buttons() {
    const display_list& shown = session->runtime().last_frame();
    for (const app_key k : kAllKeys) {
      const std::optional<press> p = session->app().press_for_key(k);
      if (!p) continue;
      SCOPED_TRACE(::testing::Message() << front() << " key " << static_cast<int>(k) << " at "
                                        << p->x << "," << p->y);
      bool on_something = false;
      for (const draw_command& c : shown.commands()) {
        if (c.what == draw_command::kind::image) {
          const std::filesystem::path* file = assets.file(c.image.name, c.image.frame);
          if (!file) continue;
          std::ifstream in(*file);
          std::stringstream svg;
          svg << in.rdbuf();
          const std::optional<canvas_size> size = svg_nominal_size(svg.str());
          if (!size || size->w >= kCanvasWidth) continue;  // the background
          on_something |= std::abs(p->x - c.image.x) < size->w / 2 &&
                          std::abs(p->y - c.image.y) < size->h / 2;
        } else {
          for (const canvas_box& b : text_line_boxes(fonts, c.text)) on_something |= b.contains(p->x, p->y);
        }
      }
      EXPECT_TRUE(on_something);
    }
  }
  // Checks the keys, waits out the input lock.
  void settle() {
    session->frames(kLockFrames);
    expect_keys_on_visible_buttons();
  }
};

TEST_F(day_by_keys, AWholeDayAndTheRecordsByKeysAloneLocksIncluded) {
  ASSERT_TRUE(fonts.ok());
  EXPECT_EQ(front(), "start_control");
  // The main menu's lock is closed: Enter only clicks.
  std::size_t before = clicks();
  key(app_key::enter);
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(scene(), "start");
  settle();
  key(app_key::escape);  // no way back from the main menu: not even a click
  EXPECT_EQ(clicks(), before + 1);
  key(app_key::enter);
  session->frame();
  EXPECT_EQ(front(), "training_control");

  // The fitness test's prompt is answered as the dialog would be.
  session->runtime().answer_prompt(true, 10);
  session->frame();
  settle();
  key(app_key::space);  // Start Today
  EXPECT_EQ(front(), "set_control");
  for (int set = 1; set <= 3; ++set) {
    SCOPED_TRACE(set);
    key(app_key::enter);  // within the set screen's lock: nothing but a click
    EXPECT_EQ(front(), "set_control");
    settle();
    key(app_key::enter);  // Done
    if (set == 3) break;
    EXPECT_EQ(front(), "rest_control");
    settle();
    key(app_key::escape);  // a rest has no way back
    EXPECT_EQ(front(), "rest_control");
    key(app_key::enter);  // Continue: the rest is skipped
    EXPECT_EQ(front(), "set_control");
  }
  EXPECT_EQ(front(), "feedback_control");
  settle();
  key(app_key::enter);  // the feedback has no main button
  EXPECT_EQ(front(), "feedback_control");
  key(app_key::digit_2);  // Just Right
  EXPECT_EQ(front(), "day_done_control");
  settle();
  key(app_key::enter);
  session->frame();
  EXPECT_EQ(front(), "record_control");

  settle();
  key(app_key::left);  // the first page has no previous
  EXPECT_EQ(front(), "record_control");
  for (const char* page : {"record_control2", "record_control3", "record_control4"}) {
    key(app_key::right);
    EXPECT_EQ(front(), page);
    settle();
  }
  key(app_key::right);  // the last page has no next
  EXPECT_EQ(front(), "record_control4");
  key(app_key::left);
  EXPECT_EQ(front(), "record_control3");
  settle();
  key(app_key::escape);
  session->frame();
  EXPECT_EQ(scene(), "start");
}

TEST_F(day_by_keys, TheTutorialAndTheSettingsByKeys) {
  settle();
  key(app_key::enter);
  session->frame();
  session->runtime().answer_prompt(true, 10);
  session->frame();
  settle();
  key(app_key::enter);
  settle();
  session->press_at(320, 750);  // the tutorial button: no key opens it
  EXPECT_EQ(front(), "tutorial_control");
  settle();
  key(app_key::enter);  // the next page
  EXPECT_EQ(front(), "tutorial_control");
  settle();
  key(app_key::escape);  // Done: back to the same set
  EXPECT_EQ(front(), "set_control");
}

TEST_F(day_by_keys, SettingsAndResetGoBackByEscapeAndNoKeyResets) {
  settle();
  session->press_at(320, 850);  // Settings
  session->frame();
  EXPECT_EQ(front(), "setting_control");
  settle();
  for (const app_key k : {app_key::enter, app_key::space, app_key::digit_1, app_key::right})
    EXPECT_FALSE(session->app().press_for_key(k));
  session->press_at(320, 750);  // Reset Everything: the confirmation
  EXPECT_EQ(front(), "reset_control");
  settle();
  key(app_key::enter);
  key(app_key::space);
  EXPECT_EQ(front(), "reset_control");
  key(app_key::escape);
  session->frame();
  EXPECT_EQ(scene(), "start");  // No is the main menu, by a restart
}

}  // namespace
}  // namespace corevia::sdl
