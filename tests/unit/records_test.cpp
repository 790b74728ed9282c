// The four record pages: totals, log rows, navigation, sharing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "core/date_time.h"
#include "core/number_text.h"
#include "core/save_store.h"
#include "runtimes/headless/session.h"
#include "play_session.h"
#include "app/corevia_app.h"
#include "runtimes/common/posix/assets.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia {
namespace {

using corevia::testing::play_result;
using corevia::testing::player;

// The main menu's lock is open at frame 15; the record scene opens at the
// end of that frame.
const std::string kToRecords = "frames 14\npress 320 790\n";
// From an open page to the next, pressed as soon as the new page's lock opens.
const std::string kNextFromPage1 = "frames 14\npress 100 650\n";
// The older pages go forward by a press right of x 370. Page one's press at x 100 would go back
// here, so the two steps can't share one fragment.
const std::string kNextFromPage2or3 = "frames 14\npress 500 660\n";

// Script that ends with the press that opens `page`. Each step takes 15 frames, so page 3 opens at
// frame 45 and its lock has only begun to count. Callers add their own `frames` and work out event
// frames from 15 * page.
std::string path_to_page(int page) {
  std::string s = kToRecords;
  if (page >= 2) s += kNextFromPage1;
  // Starts at 3 because the step to page 2 is already in; for page 2 the loop adds nothing.
  for (int p = 3; p <= page; ++p) s += kNextFromPage2or3;
  return s;
}

// Consecutive `text`/`image` lines: one block per `draw`, as long as
// something else is printed between two draws.
std::vector<std::vector<std::string>> draw_blocks(const play_result& r) {
  // Blocks keep the order of the draws and the lines keep their order within a block, so tests can
  // pair block 0 with the first `draw` of the script.
  std::vector<std::vector<std::string>> blocks;
  bool in_block = false;
  for (const std::string& l : r.lines()) {
    const bool drawn = l.starts_with("text ") || l.starts_with("image ");
    // A block is opened before its first line is pushed; otherwise `back()` would run on an empty
    // vector. Two draws with nothing printed between them would merge, which is why the scripts
    // here put `screens` after each `draw`.
    if (drawn && !in_block) blocks.emplace_back();
    if (drawn) blocks.back().push_back(l);
    in_block = drawn;
  }
  return blocks;
}

// The transcript line of one centred body text. `text` goes between the quotes unescaped, so
// body(510, 360, "7") gives: text font_body center #000000 510 360 "7".
std::string body(double x, double y, const std::string& text) {
  return "text font_body center #000000 " + whole_text(x) + ' ' + whole_text(y) + " \"" + text + '"';
}

// A training log, as the test writes it into savedata.ini.
struct training_log {
  // Rows are keyed from 0, so the newest logged day has key `days` - 1.
  int days = 0;
  // Written as its own key and not derived from `counts`, so a test can let the two differ.
  double total = 0;
  std::map<int, std::string> dates;
  std::map<int, double> counts;

  // A cell absent from its map gets no line at all, which is how a test leaves out a date or a
  // count. The next workout is fixed at 9 March 2026, 18:30.
  std::string save_text() const {
    std::ostringstream s;
    s << "[save1]\nTotal=" << whole_text(total) << "\nDay=" << days
      << "\nNextworkout=" << real_text(to_date_time({2026, 3, 9, 18, 30, 0})) << "\n[Date]\n";
    for (const auto& [k, d] : dates) s << k << '=' << d << '\n';
    s << "[Dailytotal]\n";
    for (const auto& [k, c] : counts) s << k << '=' << real_text(c) << '\n';
    return s.str();
  }
};

// Every day logged, except a few cells left out to show that the date and
// the count of a row are decided one by one.
training_log full_log(int days) {
  // Builds the whole log first and then punches holes in it, so `total` still includes the counts
  // erased below: 36 days give 360 + 630 = 990.
  training_log log;
  log.days = days;
  for (int k = 0; k < days; ++k) {
    // Days of the month run from 1 to 28, which makes a valid date in any month: key 27 is
    // 28/1/2026 and key 28 is 1/2/2026.
    log.dates[k] = std::to_string(k % 28 + 1) + "/" + std::to_string(k / 28 + 1) + "/2026";
    log.counts[k] = 10 + k;
    log.total += 10 + k;
  }
  // Erasing an absent key does nothing, so short logs need no check here.
  for (int k : {2, 20, 33}) log.counts.erase(k);   // a date without a count
  for (int k : {3, 12, 29}) log.dates.erase(k);    // a count without a date
  // The lookup comes first because operator[] would add key 4 to a log of fewer than five days.
  // The next line guards key 5 in the same way.
  if (log.dates.count(4)) log.dates[4] = "None";   // stored as no date
  if (log.counts.count(5)) log.counts[5] = 0;      // nothing done that day
  // A key below 0 is never a row, even when the file holds one.
  log.dates[-1] = "31/12/2025";
  // With 0 days the first row of page one works out at key 0 - 1 = -1, so a page that merely
  // looked the key up would show these two cells.
  log.counts[-1] = 99;
  return log;
}

// Where a page's rows lie in the log and on the screen: its first row is day `days` - `back`,
// drawn at y `top`, and each further row is one day older and 30 lower.
struct page_rows {
  int back, count;
  double top;
};
// Indexed by page - 1. Each `back` is the previous `back` plus `count`, so the pages join without
// gap or overlap and cover 5 + 10 + 10 + 10 = 35 days.
constexpr page_rows kPageRows[] = {{1, 5, 480}, {6, 10, 360}, {16, 10, 360}, {26, 10, 360}};

// The row cells a page should draw, worked out from the log alone and not from the app's output.
// The result is sorted, to be compared with drawn_rows().
std::vector<std::string> expected_rows(const training_log& log, int page) {
  const page_rows& rows = kPageRows[page - 1];
  std::vector<std::string> out;
  for (int n = 0; n < rows.count; ++n) {
    // With 7 days, page 2 starts at 7 - 6 = 1, then comes key 0, and the third row would be -1 and
    // is skipped.
    const int k = log.days - rows.back - n;
    if (k < 0) continue;
    const double y = rows.top + 30 * n;
    // Date and count are tested apart, so a row can have one cell, both or neither. "None" and a
    // count of 0 leave their cell blank.
    if (auto d = log.dates.find(k); d != log.dates.end() && d->second != "None")
      out.push_back(body(230, y, d->second));
    if (auto c = log.counts.find(k); c != log.counts.end() && c->second > 0)
      out.push_back(body(510, y, whole_text(c->second)));
  }
  // Plain string order, the same as in drawn_rows(); the order of drawing is checked by
  // PagesDrawTheirTextsAndButtonsInOrder.
  std::sort(out.begin(), out.end());
  return out;
}

// The texts a page drew in its rows' band.
std::vector<std::string> drawn_rows(const std::vector<std::string>& block, int page) {
  // Shares the geometry table with expected_rows(), so a layout change has to be made in one place
  // for both.
  const page_rows& rows = kPageRows[page - 1];
  std::vector<std::string> out;
  for (const std::string& l : block) {
    std::istringstream words(l);
    std::string what, slot, align, ink;
    double x = 0, y = 0;
    // The quoted text comes after y, so spaces in it don't disturb the fields read here. Image
    // lines have other fields and are dropped by the test on `what`.
    words >> what >> slot >> align >> ink >> x >> y;
    // Both ends count. On page one the band is 480 to 600, between the headings at 450 and "Next"
    // at 630; on the older pages it is 360 to 630, between 330 and 660.
    if (what == "text" && y >= rows.top && y <= rows.top + 30 * (rows.count - 1)) out.push_back(l);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The record page among the live controllers of the last `screens` line.
std::string page_in(const play_result& r) {
  // Later lines overwrite earlier ones, so a script may print `screens` several times and the
  // final state is what counts.
  std::string last;
  for (const std::string& l : r.lines())
    if (l.starts_with("screens ")) last = l;
  std::istringstream words(last);
  std::string page;
  // The names follow the scene, as in "screens record: record_control ads_control". Without a
  // record page the result is empty and matches no page name.
  for (std::string w; words >> w;)
    if (w.starts_with("record_control")) page = w;
  return page;
}

TEST(RecordPages, EveryPageShowsItsRowsOfTheLog) {
  // The edges of the row table: no row, one row, two rows over onto page 2, exactly 35 rows, and
  // one day more than the pages can show. In the last case key 0 is on no page.
  for (const int days : {0, 1, 7, 35, 36}) {
    SCOPED_TRACE("days " + std::to_string(days));
    const training_log log = full_log(days);
    player p;
    p.write_save(log.save_text());
    const auto r = p.run(kToRecords + "frames 1\ndraw\nscreens\n" + kNextFromPage1 +
                         "frames 1\ndraw\nscreens\n" + kNextFromPage2or3 + "frames 1\ndraw\nscreens\n" +
                         kNextFromPage2or3 + "frames 1\ndraw\nscreens\n");
    const auto blocks = draw_blocks(r);
    // Stops the test here, since the loop below indexes four blocks.
    ASSERT_EQ(blocks.size(), 4u);
    // Counts expected cells, not drawn ones: a check that expected_rows() itself doesn't come out
    // too small and let the comparison pass.
    std::size_t rows_seen = 0;
    for (int page = 1; page <= 4; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const auto expected = expected_rows(log, page);
      EXPECT_EQ(drawn_rows(blocks[page - 1], page), expected);
      rows_seen += expected.size();
    }
    // The pages show keys 1 to 35, which include every altered key, so 70 - 8 = 62 cells remain.
    if (days == 36) {
      EXPECT_EQ(rows_seen, 35u * 2 - 6 - 2);  // six cells left out, None and 0
    }
    // The total has to come from the stored key: the counts left in the file no longer add up to
    // it. With 7 days it is 91, though the counts of keys 2 and 5 are gone.
    EXPECT_TRUE(std::find(blocks[0].begin(), blocks[0].end(), body(510, 330, whole_text(log.total))) !=
                blocks[0].end());
    EXPECT_TRUE(std::find(blocks[0].begin(), blocks[0].end(), body(510, 360, std::to_string(days))) !=
                blocks[0].end());
  }
}

TEST(RecordPages, PagesDrawTheirTextsAndButtonsInOrder) {
  player p;
  training_log log;
  log.days = 7;
  // Far from the 28 that the counts add up to, so a total summed from the rows would show.
  log.total = 1234;
  for (int k = 0; k < 7; ++k) {
    log.dates[k] = std::to_string(k + 1) + "/3/2026";
    log.counts[k] = k + 1;
  }
  p.write_save(log.save_text());
  const auto r = p.run(kToRecords + "frames 1\ndraw\nscreens\n" + kNextFromPage1 + "frames 1\ndraw\nscreens\n" +
                       kNextFromPage2or3 + "frames 1\ndraw\nscreens\n" + kNextFromPage2or3 +
                       "frames 1\ndraw\nscreens\n");
  const auto blocks = draw_blocks(r);
  ASSERT_EQ(blocks.size(), 4u);
  const std::string title = "text font_title center #000000 320 230 \"Record\"";
  // In order of drawing, not from top to bottom: the rows, newest first, come before the headings
  // above them. The comparison is exact, so an extra, absent or moved line fails.
  const std::vector<std::string> page1 = {
      title,
      body(230, 330, "Total Number of Sit Ups Done"),
      body(510, 330, "1234"),
      body(230, 360, "Total Number of Training Days"),
      body(510, 360, "7"),
      body(230, 390, "Next Training Day"),
      body(510, 390, "9/3/2026"),
      body(230, 480, "7/3/2026"), body(510, 480, "7"),
      body(230, 510, "6/3/2026"), body(510, 510, "6"),
      body(230, 540, "5/3/2026"), body(510, 540, "5"),
      body(230, 570, "4/3/2026"), body(510, 570, "4"),
      body(230, 600, "3/3/2026"), body(510, 600, "3"),
      body(230, 450, "Last 35 Training Days"),
      body(510, 630, "Next >>>"),
      body(510, 450, "Sit Ups Done"),
      "image fb 0 320 750",
      "image continue 0 320 850",
  };
  EXPECT_EQ(blocks[0], page1);
  // The expected page after the first: rows vary, the rest is fixed. The last page has no "Next
  // >>>".
  const auto older = [&](std::vector<std::string> rows, bool has_next) {
    std::vector<std::string> page = {title};
    page.insert(page.end(), rows.begin(), rows.end());
    page.push_back(body(230, 330, "Last 35 Training Days"));
    page.push_back(body(230, 660, "<<< Previous"));
    if (has_next) page.push_back(body(510, 660, "Next >>>"));
    page.push_back(body(510, 330, "Sit Ups Done"));
    page.push_back("image fb 0 320 750");
    page.push_back("image continue 0 320 850");
    return page;
  };
  // Seven days less the five on page one leave keys 1 and 0 here. The two pages after it have no
  // rows but keep their headings and buttons.
  EXPECT_EQ(blocks[1], older({body(230, 360, "2/3/2026"), body(510, 360, "2"), body(230, 390, "1/3/2026"),
                              body(510, 390, "1")},
                             true));
  EXPECT_EQ(blocks[2], older({}, true));
  EXPECT_EQ(blocks[3], older({}, false));
}

TEST(RecordPages, RowsFollowTheFileWhileThePageIsOpen) {
  // The page reads its rows when drawn, not when it opens: a file changed
  // between two frames shows in the next one.
  corevia::testing::temp_folder folder;
  corevia::testing::write_file(folder / "savedata.ini", "[save1]\nDay=1\n");
  std::ostringstream events;
  session_options options;
  options.data = folder.path();
  options.now = to_date_time({2026, 3, 5, 18, 30, 0});
  options.seed = 7;
  // Drives the session directly instead of through `player`, because the file has to change
  // between two frames of one launch.
  headless_session run(make_corevia, events, options);
  headless_platform& runtime = run.runtime();
  app& corevia = static_cast<corevia_app&>(run.app()).shell();
  const auto frame = [&](std::span<const press> presses = {}) { run.frame(presses); };
  // Looks at the last frame alone, so an answer holds until the next frame() call. Coordinates are
  // compared exactly, which works as the ones used are whole numbers.
  const auto drew = [&](std::string_view text, double x, double y) {
    for (const draw_command& c : runtime.last_frame().commands())
      if (c.what == draw_command::kind::text && c.text.text == text && c.text.x == x && c.text.y == y)
        return true;
    return false;
  };
  run.launch();
  // Fourteen idle frames, the press on the 15th when the menu's lock is open, and one more frame
  // for the record page to be drawn.
  for (int i = 0; i < 14; ++i) frame();
  const press to_records{320, 790};
  frame({&to_records, 1});
  frame();
  ASSERT_EQ(corevia.current_scene(), scene::record);
  // The file says one day but holds no cells for it, so its row is blank at first.
  EXPECT_FALSE(drew("1/3/2026", 230, 480));
  corevia::testing::write_file(folder / "savedata.ini",
                               "[save1]\nDay=1\n[Date]\n0=1/3/2026\n[Dailytotal]\n0=17\n");
  frame();
  EXPECT_TRUE(drew("1/3/2026", 230, 480));
  EXPECT_TRUE(drew("17", 510, 480));
  // Takes the date away and keeps the count: the page must drop a cell it has already drawn, and
  // that cell alone.
  corevia::testing::write_file(folder / "savedata.ini", "[save1]\nDay=1\n[Dailytotal]\n0=17\n");
  frame();
  EXPECT_FALSE(drew("1/3/2026", 230, 480));
  EXPECT_TRUE(drew("17", 510, 480));
}

TEST(RecordPages, NavigationZonesActStrictlyInsideTheirBounds) {
  // `to` is the page expected after the press; where it equals `page` the point is inert. The
  // points sit on and beside the bounds: on page one y 600 and 699 do nothing while 601 and 698.5
  // act, and on the older pages x 370 belongs to neither side. Page 4's way back already ends at y
  // 675.
  const struct {
    int page;
    double x, y;
    int to;
  } cases[] = {
      {1, 100, 650, 2}, {1, 600, 601, 2}, {1, 5, 698.5, 2}, {1, 320, 600, 1}, {1, 320, 699, 1},
      {1, 320, 580, 1},
      {2, 500, 660, 3}, {2, 371, 646, 3}, {2, 100, 660, 1}, {2, 369, 698, 1}, {2, 370, 660, 2},
      {2, 500, 645, 2}, {2, 100, 699, 2}, {2, 320, 600, 2},
      {3, 500, 660, 4}, {3, 100, 660, 2}, {3, 370, 660, 3}, {3, 100, 645, 3}, {3, 500, 699, 3},
      {4, 100, 660, 3}, {4, 369, 674, 3}, {4, 100, 690, 4}, {4, 500, 660, 4}, {4, 100, 675, 4},
      {4, 100, 645, 4}, {4, 370, 660, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " at " + whole_text(c.x) + "," + real_text(c.y));
    player p;
    // real_text() rather than whole_text(), for the sake of the fractional 698.5.
    const std::string press = "press " + real_text(c.x) + ' ' + real_text(c.y) + '\n';
    const auto r = p.run(path_to_page(c.page) + "frames 14\n" + press + "frames 1\nscreens\n");
    // Page one's controller has no number in its name; the others end in theirs.
    const std::string name = c.to == 1 ? "record_control" : "record_control" + std::to_string(c.to);
    EXPECT_EQ(page_in(r), name);
    // One click per press: the walk's presses and this one.
    EXPECT_EQ(r.events("click").size(), static_cast<std::size_t>(c.page) + 1);
    // Pages change inside the one scene, so the scene is entered once however far the walk goes.
    EXPECT_EQ(r.events("scene record").size(), 1u);
  }
}

TEST(RecordPages, PressesOnlyClickForFifteenFramesAfterAPageOpens) {
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string go = page == 1 ? "press 100 650\n" : "press 100 660\n";
    // The page the press leads to: forward from page one, which has no earlier page, and back from
    // the others.
    const int back = page == 1 ? 2 : page - 1;
    const std::string back_name = back == 1 ? "record_control" : "record_control" + std::to_string(back);
    const std::string here = page == 1 ? "record_control" : "record_control" + std::to_string(page);
    player early;
    // Thirteen idle frames put the press on the 14th frame after the page opens, one too early;
    // with fourteen, below, it lands on the 15th and acts.
    const auto r = early.run(path_to_page(page) + "frames 13\n" + go + "frames 1\nscreens\n");
    EXPECT_EQ(page_in(r), here);
    EXPECT_EQ(r.events("click").size(), static_cast<std::size_t>(page) + 1);
    player in_time;
    EXPECT_EQ(page_in(in_time.run(path_to_page(page) + "frames 14\n" + go + "frames 1\nscreens\n")), back_name);
  }
}

TEST(RecordPages, MainMenuLeavesForTheStartSceneFromEveryPage) {
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    player p;
    const auto r = p.run(path_to_page(page) + "frames 14\npress 320 750\nframes 14\npress 320 899\nframes 1\nscreens\n");
    // The walk takes 15 * page frames, the share press 15 more and the main menu press another 15:
    // frame 45 from page one, 90 from page 4.
    const std::string frame = std::to_string(15 * (page + 2));
    EXPECT_TRUE(r.has(frame + " scene start"));
    EXPECT_TRUE(r.has("screens start: start_control"));
    EXPECT_EQ(r.events("click").size(), static_cast<std::size_t>(page) + 2);
  }
}

TEST(RecordPages, EachSharePressPostsOnceAndKeepsThePage) {
  player p;
  p.write_save("[save1]\nTotal=120\nDay=9\n");
  // The second press comes four frames after the first and must still post, so sharing doesn't
  // start a new fifteen-frame wait. y 701 and 799 lie near the two ends of the button.
  const auto r = p.run(kToRecords + "frames 14\npress 320 701\nframes 3\npress 320 799\nframes 1\nscreens\n");
  std::size_t feeds = 0;
  for (const std::string& l : r.lines())
    if (l.find(" feed {") != std::string::npos) {
      ++feeds;
      EXPECT_NE(l.find("I have done a total of 120 sit ups in 9 training days."), std::string::npos) << l;
    }
  EXPECT_EQ(feeds, 2u);
  EXPECT_TRUE(r.has("screens record: record_control ads_control record_share record_share"));
}

TEST(RecordPages, PageOneClicksAfterSharingAndTheOlderPagesBefore) {
  // The feed event and the click of one press, in the order they came.
  const auto order = [](const play_result& r, const std::string& frame) {
    // Keeps to the one frame, so the clicks of the walk to the page don't get in.
    std::string seen;
    for (const std::string& l : r.lines()) {
      if (l == frame + " click") seen += "click ";
      if (l.starts_with(frame + " feed ")) seen += "feed ";
    }
    return seen;
  };
  player first;
  EXPECT_EQ(order(first.run(kToRecords + "frames 14\npress 320 750\n"), "30"), "feed click ");
  for (int page = 2; page <= 4; ++page) {
    player p;
    const auto r = p.run(path_to_page(page) + "frames 14\npress 320 750\n");
    // The page opens at 15 * page and the press comes 15 frames later: frame 45 for page 2.
    EXPECT_EQ(order(r, std::to_string(15 * (page + 1))), "click feed ") << page;
  }
}

TEST(RecordPages, TotalsOfADayPlayedThroughTheAppShowOnPageOne) {
  player p;  // 2026-03-05 18:30
  std::string walk = "frames 14\npress 320 550\nanswer ok 5\npress 320 750\n";
  for (int i = 0; i < 5; ++i) walk += "frames 16\npress 320 850\n";  // three sets, two rests skipped
  walk += "frames 16\npress 320 750\n";                              // just right
  walk += "frames 16\npress 320 850\nframes 1\ndraw\nscreens\n";     // continue to the records
  const auto r = p.run(walk);
  ASSERT_EQ(r.events("scene record").size(), 1u);
  EXPECT_EQ(page_in(r), "record_control");
  const auto blocks = draw_blocks(r);
  // Guards the back() below; the script draws once, so that block is the record page.
  ASSERT_FALSE(blocks.empty());
  const auto& page = blocks.back();
  for (const std::string& line : {body(510, 330, "10"), body(510, 360, "1"), body(510, 390, "6/3/2026"),
                                  body(230, 480, "5/3/2026"), body(510, 480, "10")})
    EXPECT_TRUE(std::find(page.begin(), page.end(), line) != page.end()) << line;
  // One date and one count: the day played is a single row.
  EXPECT_EQ(drawn_rows(page, 1).size(), 2u);
}

}  // namespace
}  // namespace corevia
