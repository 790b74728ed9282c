// The record scene's ads: set-up as the scene opens, the sponsor countdown
// and the interstitial, and deployments without ads.
#include <gtest/gtest.h>

#include <sstream>

#include "core/date_time.h"
#include "runtimes/headless/session.h"
#include "play_session.h"
#include "app/corevia_app.h"

namespace corevia {
namespace {

using corevia::testing::play_result;
using corevia::testing::player;

// The record scene opens at the end of frame 15; `ad ready` then counts
// from frame 16.
const std::string kToRecordsReady = "frames 14\npress 320 790\nad ready\n";

// Keeps the log lines with `ad` as a word of its own, in the order logged; the spaces on both
// sides stop a longer word that contains it from matching.
std::vector<std::string> ad_events(const std::string& events) {
  std::vector<std::string> out;
  std::istringstream in(events);
  for (std::string l; std::getline(in, l);)
    if (l.find(" ad ") != std::string::npos) out.push_back(l);
  return out;
}

// The countdown's number in each `frames 1` + `draw` + `screens` step, or
// "-" when no countdown was drawn.
std::vector<std::string> countdown_per_frame(const play_result& r) {
  std::vector<std::string> shown;
  const std::string number_at = "text font_number center #000000 320 480 ";
  std::string number = "-";
  for (const std::string& l : r.lines()) {
    if (l.starts_with(number_at)) number = l.substr(number_at.size());
    if (l.starts_with("screens ")) {
      // A step prints its drawing before its `screens` line, so that line closes the step: the
      // number seen since the last one is stored, quotes included, then reset so that it can't
      // carry into a frame without a countdown.
      shown.push_back(number);
      number = "-";
    }
  }
  return shown;
}

std::string frame_steps(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "frames 1\ndraw\nscreens\n";
  return s;
}

TEST(Ads, OpeningTheRecordsSetsUpTheBannerAndLoadsAnInterstitial) {
  player p;
  const auto r = p.run("frames 14\npress 320 790\nframes 1\nstate\nscreens\n");
  const std::vector<std::string> expected = {"15 ad init example-app-id", "15 ad banner example-banner-id 1",
                                             "15 ad load"};
  EXPECT_EQ(ad_events(r.out), expected);
  const auto lines = r.lines();
  const auto scene = std::find(lines.begin(), lines.end(), "15 scene record");
  ASSERT_NE(scene, lines.end());
  EXPECT_EQ(*(scene + 1), expected[0]);
  EXPECT_TRUE(r.has("bannerId \"example-banner-id\""));
  EXPECT_TRUE(r.has("screens record: record_control ads_control"));
}

TEST(Ads, EachVisitToTheRecordsSetsUpAgain) {
  player p;
  // A press runs a frame of its own, so the records open in frames 15 and 45: 14 + 1, then 14 + 1
  // for the way back, then 14 + 1 again.
  const auto r = p.run("frames 14\npress 320 790\nframes 14\npress 320 850\nframes 14\npress 320 790\nframes 1\n");
  EXPECT_EQ(r.events("ad load").size(), 2u);
  EXPECT_EQ(r.events("ad init example-app-id").size(), 2u);
  EXPECT_TRUE(r.has("45 ad banner example-banner-id 1"));
}

TEST(Ads, TheCountdownShowsTwoThenOneSecondThenTheInterstitial) {
  player p;
  const auto r = p.run(kToRecordsReady + frame_steps(62));
  const auto shown = countdown_per_frame(r);  // frames 16 to 77
  ASSERT_EQ(shown.size(), 62u);
  // Step i is frame 16 + i: i = 0 to 29 gives frames 16 to 45 with 2, i = 30 to 59 gives 46 to 75
  // with 1, and frame 76 has no number because the interstitial shows there.
  for (int i = 0; i < 62; ++i)
    EXPECT_EQ(shown[i], i < 30 ? "\"2\"" : i < 60 ? "\"1\"" : "-") << "frame " << 16 + i;
  EXPECT_EQ(r.events("ad show"), std::vector<std::string>{"76 ad show"});
  // Drawn over the page, as the last thing of the frame.
  const std::vector<std::string> top = {"image bg 0 320 480",
                                        "text font_heading center #000000 320 385 \"Sponsor Message In\"",
                                        "text font_number center #000000 320 480 \"2\"",
                                        "text font_heading center #000000 320 630 \"Seconds\"",
                                        "screens record: record_control ads_control sponsor_countdown"};
  const auto lines = r.lines();
  const auto first = std::find(lines.begin(), lines.end(), top.back());
  ASSERT_NE(first, lines.end());
  // The search stops at the first countdown frame, where the four lines before `screens` are the
  // last four drawn, so a page command drawn after the cover would break the match.
  EXPECT_EQ(std::vector<std::string>(first - 4, first + 1), top);
  EXPECT_TRUE(r.has("screens record: record_control ads_control"));
}

TEST(Ads, OneCountdownPerVisitHoweverLongTheStatusStaysReady) {
  player p;
  // The 70 frames run from 16 to 85, past the interstitial in frame 76, so the second `ad ready`
  // meets a visit that has had its countdown.
  const auto r = p.run(kToRecordsReady + "frames 70\nad ready\n" + frame_steps(100));
  EXPECT_EQ(r.events("ad show").size(), 1u);
  for (const std::string& shown : countdown_per_frame(r)) EXPECT_EQ(shown, "-");
  // Nothing loads a new interstitial while the scene lasts.
  EXPECT_EQ(r.events("ad load").size(), 1u);
}

TEST(Ads, PressesDuringTheCountdownReachTheRecordPage) {
  player p;
  // The press lands in frame 31, inside the countdown's 16 to 75; the interstitial still comes in
  // frame 76, so turning the page neither restarts nor stops the count.
  const auto r = p.run(kToRecordsReady + "frames 15\npress 100 650\nframes 1\nscreens\nframes 60\n");
  EXPECT_TRUE(r.has("screens record: ads_control sponsor_countdown record_control2"));
  EXPECT_EQ(r.events("ad show"), std::vector<std::string>{"76 ad show"});
}

TEST(Ads, LeavingTheRecordsEndsTheCountdown) {
  player p;
  // Leaving in frame 31 and running on to frame 132 passes frame 76, where the interstitial would
  // have come.
  const auto r = p.run(kToRecordsReady + "frames 15\npress 320 850\nframes 1\nscreens\nframes 100\n");
  EXPECT_TRUE(r.has("31 scene start"));
  EXPECT_TRUE(r.has("screens start: start_control"));
  EXPECT_TRUE(r.events("ad show").empty());
}

// The app on a deployment of the test's own, on a system that may be iOS.
class custom_run {
 public:
  custom_run(deployment d, bool ios) : run_(make_corevia, events_, options(std::move(d), ios)) { run_.launch(); }

  void frames(int n) { run_.frames(n); }
  void press(double x, double y) { run_.press_at(x, y); }
  void ad_ready() { run_.runtime().set_ad_ready(); }
  std::string events() const { return events_.str(); }
  // The cast is unchecked and relies on make_corevia building a corevia_app.
  corevia::app& app() { return static_cast<corevia_app&>(run_.app()).shell(); }

 private:
  session_options options(deployment d, bool ios) {
    session_options o;
    o.data = folder_.path();
    o.now = to_date_time({2026, 3, 5, 18, 30, 0});
    o.seed = 7;
    o.config = std::move(d);
    o.is_ios = ios;
    return o;
  }

  // Declaration order matters: run_ is built from events_ and from options(), which reads folder_,
  // so both must come first. Destruction in reverse ends the session before its log and folder go.
  std::ostringstream events_;
  corevia::testing::temp_folder folder_;
  headless_session run_;
};

TEST(Ads, EachSystemUsesItsOwnPairAndAnEmptyAppIdMeansNoAds) {
  // Where both pairs are filled in, their ids differ, so a mix-up shows in the log. The last row
  // has a banner id but no app id and expects no ad events: a banner id alone turns nothing on.
  const struct {
    const char* name;
    bool ios;
    const char *ios_app, *ios_banner, *other_app, *other_banner;
    std::vector<std::string> expected;
  } cases[] = {
      {"other system", false, "ia", "ib", "oa", "ob", {"15 ad init oa", "15 ad banner ob 1", "15 ad load", "76 ad show"}},
      {"iOS", true, "ia", "ib", "oa", "ob", {"15 ad init ia", "15 ad banner ib 1", "15 ad load", "76 ad show"}},
      {"no ids", false, "", "", "", "", {}},
      {"other system without its ids", false, "ia", "ib", "", "", {}},
      {"iOS without its ids", true, "", "", "oa", "ob", {}},
      {"other system with only a banner", false, "", "", "", "ob", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    deployment d;
    d.ios_app_id = c.ios_app;
    d.ios_banner_id = c.ios_banner;
    d.other_app_id = c.other_app;
    d.other_banner_id = c.other_banner;
    custom_run run(d, c.ios);
    run.frames(14);
    run.press(320, 790);
    ASSERT_EQ(run.app().current_scene(), scene::record);
    run.ad_ready();
    bool counted_down = false;
    for (int i = 0; i < 100; ++i) {
      run.frames(1);
      // Latched with |=, since the countdown is gone again by frame 76 while the loop runs on to
      // frame 115.
      for (std::string_view kind : run.app().live_kinds()) counted_down |= kind == "sponsor_countdown";
    }
    EXPECT_EQ(ad_events(run.events()), c.expected);
    EXPECT_EQ(counted_down, !c.expected.empty());
    EXPECT_EQ(run.app().state().bannerId, c.expected.empty() ? "" : c.ios ? c.ios_banner : c.other_banner);
  }
}

}  // namespace
}  // namespace corevia
