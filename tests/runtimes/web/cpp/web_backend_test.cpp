/*
 * Drives the web runtime's C++ side without a browser, from the file store up to the whole app. A
 * fake page collects the flushes the store sends, and a test answers them as stored or refused, in
 * the order it wants to examine. Time is passed in as numbers, so a test can skip an hour or run a
 * single frame and get the same result on any machine. The runtime tests build the real app over a
 * page that records its calls, tick it forward, press canvas points, then compare screens, frame
 * counts and drawing calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/corevia_app.h"
#include "core/durable_replace.h"
#include "core/number_text.h"
#include "core/save_store.h"
#include "platform/transcript.h"
#include "runtimes/web/frame_clock.h"
#include "runtimes/web/save_keeper.h"
#include "runtimes/web/web_records.h"
#include "runtimes/web/web_files.h"
#include "runtimes/web/web_runtime.h"

namespace corevia::web {
namespace {

// The page's IndexedDB as the tests see it: flushes wait for an answer.
struct page_store {
  // One flush as the store handed it over. The ticket is what an answer has to quote, so a test
  // can answer flushes late or out of turn.
  struct flush {
    long long ticket;
    std::vector<file_change> changes;
  };
  std::vector<flush> sent;
  // Must be set before the write it is meant for: the sink reads it while that write is still
  // running.
  bool store_at_once = false;  // a page that answers "stored" before the step returns
  // The sink captures this, so a page_store has to stay where it was built. The flush is recorded
  // before it is answered, because answering at once calls back into files from inside its own
  // send.
  web_file_system files{[this](long long t, const std::vector<file_change>& c) {
    sent.push_back({t, c});
    if (store_at_once) files.flushed(t, true);
  }};
  // Answers the newest flush only and needs at least one to have been sent. Older flushes are
  // answered through files.flushed with their own ticket.
  void answer(bool stored) { files.flushed(sent.back().ticket, stored); }
};

// The write is readable as soon as it is made, yet the result stays false until the page answers.
// The single change and the single name in the listing show that no helper file of the replace
// reaches the page or stays behind.
TEST(WebFiles, ADurableReplaceIsOneFlushOfTheFileAndSucceedsOnlyOnceStored) {
  page_store page;
  // The step has to send something: it cannot say yet that it is stored.
  EXPECT_FALSE(durable_replace(page.files, "/data/savedata.ini", "a=1\n"));
  ASSERT_EQ(page.sent.size(), 1u);
  const std::vector<file_change> want = {{"/data/savedata.ini", "a=1\n"}};
  EXPECT_EQ(page.sent[0].changes, want);
  EXPECT_EQ(page.files.read("/data/savedata.ini").bytes, "a=1\n");
  EXPECT_EQ(page.files.list("/data"), std::vector<std::string>{"savedata.ini"});
  page.answer(true);
  // The same bytes again need no transaction: that step is stored.
  EXPECT_TRUE(durable_replace(page.files, "/data/savedata.ini", "a=1\n"));
  // Still one flush: bytes equal to the stored ones are compared, not sent, which is how the
  // second call can return true at once.
  EXPECT_EQ(page.sent.size(), 1u);
  EXPECT_EQ(page.files.unsaved(), 0u);
}

// Three writes without an answer give three flushes, and a later one repeats what is still
// unanswered. The third holds two changes in path order: reminders.txt from the second write and
// savedata.ini with a=3, the superseded a=1 gone.
TEST(WebFiles, FlushesGoOneAfterAnotherEachWithEverythingNotYetStored) {
  page_store page;
  EXPECT_FALSE(durable_replace(page.files, "/data/savedata.ini", "a=1\n"));
  EXPECT_FALSE(durable_replace(page.files, "/data/reminders.txt", "r\n"));
  EXPECT_FALSE(durable_replace(page.files, "/data/savedata.ini", "a=3\n"));
  ASSERT_EQ(page.sent.size(), 3u);
  const std::vector<file_change> last = {{"/data/reminders.txt", "r\n"}, {"/data/savedata.ini", "a=3\n"}};
  EXPECT_EQ(page.sent[2].changes, last);
  // The refusal costs nothing here, since the later flushes carry the same files. After the second
  // is stored only savedata.ini differs from the store, hence one unsaved file; the third brings
  // it to zero with no fourth flush.
  page.files.flushed(page.sent[0].ticket, false);  // the first refused
  page.files.flushed(page.sent[1].ticket, true);
  EXPECT_EQ(page.files.unsaved(), 1u);  // savedata.ini's a=3 is still out
  EXPECT_TRUE(page.files.flushing());
  page.files.flushed(page.sent[2].ticket, true);
  EXPECT_EQ(page.files.unsaved(), 0u);
  EXPECT_EQ(page.files.stored().at("/data/savedata.ini"), "a=3\n");
  EXPECT_EQ(page.sent.size(), 3u);
}

// After a refusal nothing is in flight to carry the lost bytes, so the next write has to. Writing
// reminders.txt therefore sends two changes: itself and the refused savedata.ini.
TEST(WebFiles, ARefusalIsReportedByThatStepAndTheNextStepSendsEverythingAgain) {
  page_store page;
  EXPECT_FALSE(durable_replace(page.files, "/data/savedata.ini", "a=1\n"));
  page.answer(false);  // quota: the browser refused it
  EXPECT_TRUE(page.files.refused());
  EXPECT_FALSE(durable_replace(page.files, "/data/reminders.txt", "r\n"));
  ASSERT_EQ(page.sent.size(), 2u);
  EXPECT_EQ(page.sent[1].changes.size(), 2u);
  page.answer(true);
  EXPECT_FALSE(page.files.refused());
  EXPECT_EQ(page.files.unsaved(), 0u);
  // True without a new flush, because the second flush stored these bytes along with the
  // reminders.
  EXPECT_TRUE(durable_replace(page.files, "/data/savedata.ini", "a=1\n"));
}

// Losing the store makes what was known to be stored untrue, so reminders.txt, loaded and never
// changed, has to be sent again too.
TEST(WebFiles, AStoreEmptiedUnderTheAppGetsEveryFileAgain) {
  page_store page;
  page.files.load("/data/savedata.ini", "x=1\n");
  page.files.load("/data/reminders.txt", "r\n");
  EXPECT_FALSE(durable_replace(page.files, "/data/savedata.ini", "x=2\n"));
  // Kept so that the flush made before the loss can be answered after the reset, when a newer one
  // is already out.
  const long long doomed = page.sent.back().ticket;
  page.files.storage_lost();  // cleared: nothing is sent until it is open again
  EXPECT_FALSE(durable_replace(page.files, "/data/savedata.ini", "x=2\n"));
  EXPECT_EQ(page.sent.size(), 1u);
  page.files.storage_reset();
  ASSERT_EQ(page.sent.size(), 2u);
  const std::vector<file_change> all = {{"/data/reminders.txt", "r\n"}, {"/data/savedata.ini", "x=2\n"}};
  EXPECT_EQ(page.sent[1].changes, all);
  // If this late yes were believed, the files would count as stored in a store that no longer
  // holds them. Both stay unsaved until the new flush is answered.
  page.files.flushed(doomed, true);  // an answer about the store that is gone
  EXPECT_EQ(page.files.unsaved(), 2u);
  page.answer(true);
  EXPECT_EQ(page.files.unsaved(), 0u);
}

// With no store at all, a write fails without sending anything, and a second write fails in the
// same way instead of waiting for an answer that cannot come.
TEST(WebFiles, NoStoreRefusesEverySave) {
  page_store page;
  page.files.storage_unavailable();
  EXPECT_FALSE(durable_replace(page.files, "/data/savedata.ini", "a=1\n"));
  EXPECT_TRUE(page.sent.empty());
  EXPECT_FALSE(durable_replace(page.files, "/data/savedata.ini", "a=2\n"));
  // What the app wrote is still there to read for this visit.
  EXPECT_EQ(page.files.read("/data/savedata.ini").bytes, "a=2\n");
}

// Loaded files count as existing and stored. The doubled slash in the first read names the same
// file, and open_new gives a negative handle for a name that exists or is already open.
TEST(WebFiles, ExclusiveOpensIdentitiesAndLoadedFiles) {
  page_store page;
  page.files.load("/data/savedata.ini", "x=1\n");
  EXPECT_EQ(page.files.read("/data//savedata.ini").state, file_state::found);
  EXPECT_LT(page.files.open_new("/data/savedata.ini"), 0);
  const int h = page.files.open_new("/data/new");
  EXPECT_GE(h, 0);
  EXPECT_LT(page.files.open_new("/data/new"), 0);  // open already
  // A replace puts a new file in the old one's place, so the identity changes even when the bytes
  // are equal and nothing is flushed. Code that compares identities sees a replace that a
  // comparison of bytes would miss.
  const file_stat before = page.files.identify("/data/savedata.ini");
  // Loaded bytes are stored bytes: writing them again is durable at once.
  EXPECT_TRUE(durable_replace(page.files, "/data/savedata.ini", "x=1\n"));
  EXPECT_TRUE(page.sent.empty());
  EXPECT_FALSE(page.files.identify("/data/savedata.ini").id == before.id);
  EXPECT_EQ(page.files.read("/data/none").state, file_state::missing);
}

// The answer arrives while durable_replace is still running, before it has its result, so the step
// can report true for its own flush.
TEST(WebFiles, AnAnswerGivenAtOnceIsThatStepsOwnResult) {
  page_store page;
  page.store_at_once = true;
  EXPECT_TRUE(durable_replace(page.files, "/data/savedata.ini", "a=1\n"));
  EXPECT_EQ(page.files.stored().at("/data/savedata.ini"), "a=1\n");
}

// The store and the keeper as the page drives them.
struct kept_store {
  // The order of these members matters: the store works on page.files, and the keeper's callbacks
  // call the store. They are built in this order and destroyed in reverse.
  page_store page;
  save_store store{page.files, "/data"};
  save_keeper keeper{page.files, [this] { return store.retry(); }, [this] { return store.unsaved(); },
                     [this] { return store.flush(); }};
  // Goes through the keeper, not straight to the files, so that the keeper learns of the answer as
  // well and can stop holding frames or plan a retry.
  void answer(bool stored) { keeper.flushed(page.sent.back().ticket, stored); }
};

// Follows two saves: one held until it is stored, and one refused and then sent again by the timer
// alone. The stored copy is checked beside the unsaved flag, so the flag cannot claim more than
// the page has confirmed.
TEST(SaveKeeper, AStepSaysStoredOnlyAfterItsOwnTransactionIsStored) {
  kept_store k;
  k.store.open().write_real("save1", "Day", 1);
  EXPECT_TRUE(k.store.unsaved());  // sent, not yet answered
  EXPECT_TRUE(k.keeper.hold(0));
  k.answer(true);
  EXPECT_FALSE(k.store.unsaved());
  EXPECT_FALSE(k.keeper.hold(1));
  // The refusal begins at the last save of the day: that save says so.
  k.store.open().write_real("save1", "Progress", 123);
  k.answer(false);
  EXPECT_TRUE(k.store.unsaved());
  EXPECT_EQ(k.page.files.stored().at("/data/savedata.ini").find("Progress"), std::string::npos);
  // Nobody opens the store: the keeper's timer sends it again.
  const std::size_t sent = k.page.sent.size();
  // The first tick after the refusal, at 10000, sends nothing and starts the wait. At 10999 it is
  // still too early; at 11000, a full 1000 ms later, one flush goes out.
  k.keeper.tick(10000);
  k.keeper.tick(10999);
  EXPECT_EQ(k.page.sent.size(), sent);
  k.keeper.tick(11000);
  ASSERT_EQ(k.page.sent.size(), sent + 1);
  k.answer(true);
  EXPECT_FALSE(k.store.unsaved());
  EXPECT_NE(k.page.files.stored().at("/data/savedata.ini").find("Progress=123"), std::string::npos);
  EXPECT_FALSE(k.keeper.pending());
}

// The hold is measured from the first call that asks, here 100, and ends exactly kHoldMs later, so
// an answer that never comes cannot freeze the app. Giving up the hold does not mark the save as
// stored.
TEST(SaveKeeper, FramesWaitForAnAnswerOnlySoLong) {
  kept_store k;
  k.store.open().write_real("save1", "Day", 1);
  EXPECT_TRUE(k.keeper.hold(100));
  EXPECT_TRUE(k.keeper.hold(100 + save_keeper::kHoldMs - 1));
  EXPECT_FALSE(k.keeper.hold(100 + save_keeper::kHoldMs));
  k.answer(false);
  EXPECT_FALSE(k.keeper.hold(5000));
  EXPECT_TRUE(k.store.unsaved());
  // The page going away: one try at once.
  k.keeper.last_try();
  // Answers the flush that last_try has just sent, as this always takes the newest. No tick is
  // needed in between, which matters when the page may get no further timer.
  k.answer(true);
  EXPECT_FALSE(k.store.unsaved());
}

// An import is visible to the app at once but final only when stored. A refusal must take back
// both the new save and the backup beside it, or the visit would go on with a total of 500 that
// the browser never kept.
TEST(WebImport, StoredWholeOrUndoneWhenTheBrowserRefuses) {
  page_store page;
  page.files.load("/data/savedata.ini", "[save1]\nTotal=10\n");
  save_store store(page.files, "/data");
  web_import import(page.files, store);
  const records::checked_import file = records::check_import_bytes("[save1]\nTotal=500\n");
  ASSERT_TRUE(import.begin(file, "20260305-183000").ok);
  EXPECT_EQ(import.poll(), web_import::state::saving);
  EXPECT_EQ(store.open().read_real("save1", "Total", 0), 500);
  page.answer(false);
  EXPECT_EQ(import.poll(), web_import::state::undone);
  EXPECT_EQ(page.files.read("/data/savedata.ini").bytes, "[save1]\nTotal=10\n");
  EXPECT_EQ(page.files.list("/data"), std::vector<std::string>{"savedata.ini"});
  EXPECT_EQ(store.open().read_real("save1", "Total", 0), 10);
  // The undo restores Total=10, the very bytes that are still stored, so nothing differs and there
  // is nothing to send.
  EXPECT_EQ(page.files.unsaved(), 0u);

  EXPECT_FALSE(page.files.flushing());  // the undo sent nothing
  // The same stamp works a second time because the undo removed the backup of that name. Once
  // stored, the backup holds the save from before the import, Total=10.
  const records::outcome again = import.begin(file, "20260305-183000");
  ASSERT_TRUE(again.ok) << again.message;
  page.answer(true);
  EXPECT_EQ(import.poll(), web_import::state::done);
  EXPECT_EQ(page.files.stored().at("/data/savedata.ini"), "[save1]\nTotal=500\n");
  EXPECT_EQ(page.files.stored().at("/data/savedata.ini.before-import-20260305-183000"), "[save1]\nTotal=10\n");
  EXPECT_FALSE(import.begin(records::check_import_bytes("[other]\nx=1\n"), "x").ok);
}

// At 30 frames a second one falls due each 33.3 ms, so 1000 ms after the start makes 30. Asking
// does not use them up: due repeats its answer until ran is called for each frame.
TEST(FrameClock, FramesFallDueByTheWallClockAndABacklogIsBounded) {
  frame_clock c;
  c.start(1000);
  EXPECT_EQ(c.due(1000), 0);
  EXPECT_EQ(c.due(1000 + 1000.0 / 30), 1);
  EXPECT_EQ(c.due(2000), 30);
  for (int i = 0; i < 30; ++i) c.ran();
  EXPECT_EQ(c.due(2000), 0);
  EXPECT_FALSE(c.take_moved());
  // Away for an hour: the longest rest's worth of frames, the rest dropped.
  EXPECT_EQ(c.due(2000 + 3600e3), frame_clock::kMaxBacklogFrames);
  // An hour is 3600 * 30 = 108000 frames. What exceeds the backlog limit is dropped, and the index
  // moves on by the dropped count, so only the frames still to run lie between it and the present.
  EXPECT_EQ(c.dropped(), 3600 * 30 - frame_clock::kMaxBacklogFrames);
  EXPECT_TRUE(c.take_moved());
  EXPECT_EQ(c.index(), 30 + c.dropped());
}

// After 300 frames the schedule stands at 110000 ms. Without a restart, a clock set back to 50000
// would leave the app still for a minute; with it, the next frame is due 33.3 ms later. A clock
// reading that is not a number gives no frames.
TEST(FrameClock, AClockSetBackRestartsTheScheduleFromThePresent) {
  frame_clock c;
  c.start(100000);
  for (int i = 0; i < 300; ++i) c.ran();  // ten seconds run
  EXPECT_EQ(c.due(50000), 0);
  EXPECT_TRUE(c.take_moved());
  EXPECT_EQ(c.due(50000 + 1000.0 / 30), 1);
  EXPECT_EQ(c.due(std::nan("")), 0);
}

// The page as the runtime sees it: what was drawn, what was asked.
struct recording_page final : web_host, canvas_surface {
  // Calls in the order they were made, as plain text that a test can search or compare whole. fill
  // and unclip leave no entry, so lists of expected calls do not include them.
  std::vector<std::string> calls;
  // Counts begin calls, one for each paint, whatever the paint then draws.
  int paints = 0;
  void click() override { calls.push_back("click"); }
  void rest_end() override { calls.push_back("rest-end"); }
  void show_prompt(int id, std::string_view text, int value) override {
    // Only the first nine characters of the text are kept, which is why tests look for "To
    // determ".
    calls.push_back("prompt " + std::to_string(id) + ' ' + std::to_string(value) + ' ' + std::string(text.substr(0, 9)));
  }
  void keep_awake() override { calls.push_back("keep-awake"); }
  void open_tab(std::string_view url) override { calls.push_back("open " + std::string(url)); }
  bool share(std::string_view, std::string_view, std::string_view, std::string_view) override { return false; }
  void show_reminder(std::string_view title, std::string_view, std::string_view) override {
    calls.push_back("reminder " + std::string(title));
  }
  void want_notifications() override { calls.push_back("want-notifications"); }
  void begin(int, int) override { ++paints; }
  void fill(const pixel_rect&, rgba) override {}
  void fill_rounded(const pixel_rect& r, int radius, rgba) override {
    // The radius comes last so that a test which cares only for the rectangle can cut it off at
    // the final space.
    calls.push_back("rounded " + std::to_string(r.x) + ' ' + std::to_string(r.y) + ' ' + std::to_string(r.w) + ' ' +
                    std::to_string(r.h) + ' ' + std::to_string(radius));
  }
  void clip(const pixel_rect& r) override {
    calls.push_back("clip " + std::to_string(r.x) + ' ' + std::to_string(r.y) + ' ' + std::to_string(r.w) + ' ' +
                    std::to_string(r.h));
  }
  void unclip() override {}
  void text(face f, int px, colour, int x, int baseline, std::string_view line) override {
    calls.push_back("text " + std::to_string(f == face::bold) + ' ' + std::to_string(px) + ' ' + std::to_string(x) +
                    ' ' + std::to_string(baseline) + ' ' + std::string(line));
  }
  // A made-up width of half the font size per byte, so centring can be worked out by hand without
  // a font: "Corevia" at 77 px is 0.5 * 77 * 7 = 269.5 wide.
  double line_width(face, int px, std::string_view line) override { return 0.5 * px * static_cast<double>(line.size()); }
  void image(int id, const pixel_rect& d) override {
    calls.push_back("image " + std::to_string(id) + ' ' + std::to_string(d.x) + ' ' + std::to_string(d.y) + ' ' +
                    std::to_string(d.w) + ' ' + std::to_string(d.h));
  }
  void end() override {}
};

// The whole app on the recording page, launched and ready to tick. The runtime uses the page,
// files and images, and the host is built from the runtime's parts, so the members are declared in
// that order and the host is destroyed first. No flush is answered unless a test does it.
struct web_app {
  recording_page page;
  page_store files;
  image_book images;
  std::unique_ptr<web_runtime> runtime;
  std::unique_ptr<app_host> host;
  app_loop* app = nullptr;
  static constexpr double kStartMs = 1772735400000;  // 2026-03-05 18:30:00 UTC
  double now_ms = kStartMs;
  long long due = 0;  // frames of the wall clock since the launch

  explicit web_app(int width = 1170, int height = 2532, const deployment& d = {}) {
    web_options o;
    // A fixed date and time, matching kStartMs, keeps results that depend on the calendar the same
    // on every run.
    o.local_now = [] { return to_date_time({2026, 3, 5, 18, 30, 0}); };
    runtime = std::make_unique<web_runtime>(page, page, files.files, images, o);
    host = std::make_unique<app_host>(runtime->parts(), files.files, "/data", d, make_corevia);
    app = &host->app();
    runtime->resize(width, height);
    runtime->launch(*host, now_ms);
  }
  // Makes n frames due and gives them to the runtime in one tick, as one late animation frame
  // would. The time is worked out from the launch, not added up, so rounding does not build up
  // over thousands of frames. With n = 0 it ticks again at the same moment.
  void frames(int n) {
    due += n;
    now_ms = kStartMs + static_cast<double>(due) * 1000.0 / 30;
    runtime->tick(now_ms, {});
  }
  // Takes canvas units and turns them into device pixels for the default page size only; a web_app
  // of another size would be pressed in the wrong place. At 1170 px for 640 units the scale is
  // 1.828, so canvas y 550 lies about 1005 px below the canvas top. One frame then runs to take
  // the press.
  void press(double canvas_x, double canvas_y) {
    const canvas_fit fit = canvas_fit::fit(1170, 2532);
    runtime->press_at(fit.pixel_x(canvas_x), fit.pixel_y(canvas_y));
    frames(1);
  }
};

// The scaled canvas is 960 * 1.828 = 1755 px high on a page of 2532, which leaves 777 px for the
// bars. A press at y 50 falls there and must not change the screen.
TEST(WebRuntime, PressesGoThroughTheLetterboxAndTheBarsTakeNone) {
  web_app w;
  w.frames(16);
  w.runtime->press_at(500, 50);  // the bar above the canvas
  w.frames(1);
  EXPECT_EQ(w.app->screens_text(), "screens start: start_control\n");
  w.press(320, 550);  // Start Training
  w.frames(1);
  EXPECT_EQ(w.app->screens_text(), "screens training: training_control\n");
  const auto has = [&](std::string_view prefix) {
    return std::any_of(w.page.calls.begin(), w.page.calls.end(),
                       [&](const std::string& c) { return c.starts_with(prefix); });
  };
  EXPECT_TRUE(has("click"));
  EXPECT_TRUE(has("prompt 1 10 To determ"));
}

TEST(WebRuntime, ARestKeepsWallClockTimeWhileThePageWasAway) {
  web_app w;
  w.frames(16);
  w.press(320, 550);
  // The id must be that of the prompt on show; the first prompt is number 1.
  w.runtime->answer(1, true, 21);
  w.frames(1);  // an answer belongs to the present: the last of the frames due
  w.frames(15);
  w.press(320, 750);  // start
  w.frames(16);
  w.press(320, 850);  // set 1 done: a 60 s rest
  EXPECT_EQ(w.app->screens_text(), "screens training: rest_control\n");
  // The phone locked for 70 s: no animation frame, then one.
  w.page.calls.clear();
  // 70 * 30 = 2100 frames in one tick, against 60 * 30 = 1800 for the rest, so the rest ends
  // partway through and must sound exactly once. The calls were cleared before, so the count
  // covers only this tick.
  w.frames(70 * 30);  // in one animation frame
  EXPECT_EQ(w.app->screens_text(), "screens training: set_control\n");
  EXPECT_EQ(std::count(w.page.calls.begin(), w.page.calls.end(), "rest-end"), 1);
  // The 51 frames before the lock are 16 + 1 for the first press, 1 + 15 around the answer, 1 for
  // start, 16 more and 1 for set 1.
  EXPECT_EQ(w.app->frame_number(), 51 + 2100);
}

// The false clock makes time pass at each reading, so a tick uses up its budget after a limited
// number of frames and leaves the rest owed.
TEST(WebRuntime, CatchingUpStopsAtItsBudgetAndGoesOnNextFrame) {
  web_app w;
  double monotonic = 0;
  const auto clock = [&] { return monotonic += 1; };  // every read is a millisecond later
  // 60001 ms at 30 frames a second is just over 1800 frames; the extra millisecond keeps rounding
  // from making it 1799.
  w.now_ms += 60000 + 1;
  w.runtime->tick(w.now_ms, clock);
  EXPECT_GT(w.runtime->backlog(), 0);
  const long long first = w.app->frame_number();
  EXPECT_LT(first, 1800);
  // The time stays the same, so these ticks only work off the backlog. The limit of 200 makes a
  // runtime that gets no further fail the test instead of hanging it.
  for (int i = 0; i < 200 && w.runtime->backlog() > 0; ++i) w.runtime->tick(w.now_ms, clock);
  EXPECT_EQ(w.app->frame_number(), 1800);
}

TEST(WebRuntime, APressOrKeyMadeWhileOwedFramesRunChangesNothing) {
  // Two phones in a 60 s rest, away ten minutes; on one a tap on Continue
  // (where set 2's Done is) and a key land while the owed frames run.
  const auto away = [](bool tapped) {
    // Plays one phone up to the same moment of the rest, so the tap and the key are the only
    // difference between the two results.
    auto w = std::make_unique<web_app>();
    double monotonic = 0;
    const auto clock = [&] { return monotonic += 1; };
    w->frames(16);
    w->press(320, 550);
    w->runtime->answer(1, true, 21);
    w->frames(16);
    w->press(320, 750);  // start
    w->frames(16);
    w->press(320, 850);  // set 1 done: a 60 s rest
    EXPECT_EQ(w->app->screens_text(), "screens training: rest_control\n");
    w->now_ms += 600e3;
    // The owed frames run past the rest's end; set 2 is drawn while more
    // remain.
    do w->runtime->tick(w->now_ms, clock);
    while (w->app->screens_text() != "screens training: set_control\n" && w->runtime->catching_up());
    // The press means something here only while frames are still owed; if the loop had caught up
    // by now, the test would prove nothing.
    EXPECT_TRUE(w->runtime->catching_up());
    if (tapped) {
      const canvas_fit fit = canvas_fit::fit(1170, 2532);
      w->runtime->press_at(fit.pixel_x(320), fit.pixel_y(850));
      // False tells the page that the key was not taken. The tap has no result to check, so its
      // effect is judged by comparing the two apps at the end.
      EXPECT_FALSE(w->runtime->key(app_key::enter));
    }
    for (int i = 0; i < 2000 && w->runtime->backlog() > 0; ++i) w->runtime->tick(w->now_ms, clock);
    // Only what can still change is run: at most the longest rest's frames.
    EXPECT_LE(w->app->frame_number(), 51 + frame_clock::kMaxBacklogFrames);
    return w;
  };
  const auto still = away(false), tapped = away(true);
  EXPECT_EQ(tapped->app->screens_text(), "screens training: set_control\n");
  // Comparing the whole state text, not just the screen, also catches a press that was counted
  // somewhere without showing.
  EXPECT_EQ(tapped->app->state_text(), still->app->state_text());
  EXPECT_EQ(tapped->app->frame_number(), still->app->frame_number());
}

TEST(WebRuntime, TheAppsClockAdvancesAFrameAtATimeAsTheDriversDoes) {
  web_app w;
  w.frames(16);
  w.press(320, 550);
  w.runtime->answer(1, true, 21);
  w.frames(1);
  w.frames(16);
  w.press(320, 750);
  // Three sets, with a second press after the first two to leave the rest. The third set ends the
  // workout, so there is no rest to skip.
  for (int set = 0; set < 3; ++set) {
    w.frames(16);
    w.press(320, 850);
    if (set < 2) {
      w.frames(16);
      w.press(320, 850);
    }
  }
  // The flushes are still unanswered; this reads the app's own copy, which holds a write as soon
  // as it is made.
  const file_read save = w.files.files.read("/data/savedata.ini");
  ASSERT_EQ(save.state, file_state::found);
  // Launched 18:30:00; the feedback came at frame 18 + 17 + ... : a whole
  // number of frames, exactly as corevia-play counts them.
  const std::string rest = save.bytes.substr(save.bytes.find("Nextworkout=") + 12);
  // The offset 12 is the length of "Nextworkout=", so the text starts at the number and is cut at
  // the end of its line.
  const double next = *parse_real(rest.substr(0, rest.find('\n')));
  // The date is counted in days and lies one day after the feedback. Taking off that day and the
  // launch time, then multiplying by 86400 * 30, gives frames: the presses and waits above add up
  // to 120, which is 4 seconds.
  const double frames = (next - 1 - to_date_time({2026, 3, 5, 18, 30, 0}, 0)) * 30 * 86400;
  EXPECT_NEAR(frames, std::round(frames), 1e-3);
  EXPECT_EQ(w.app->frame_number(), std::lround(frames));
}

TEST(WebRuntime, DrawsOnlyWhatChangedAndLaysTextOnDejaVusMetrics) {
  web_app w;
  // The main menu's icon moves every fourth frame: a paint for each change.
  w.frames(1);
  int changes = 0;
  std::string last = draw_text(w.app->frame());
  const int before = w.page.paints;
  for (int i = 0; i < 40; ++i) {
    w.frames(1);
    const std::string now = draw_text(w.app->frame());
    // The drawing as text stands for what the screen should show, so this counts the paints that
    // were needed. At one change in four frames, 40 frames give about 10.
    changes += now != last;
    last = now;
  }
  EXPECT_EQ(w.page.paints - before, changes);
  EXPECT_LT(changes, 15);
  // Asks for a paint although nothing changed; the tick that follows makes no new frame due, so
  // the one extra paint comes from this request alone.
  w.runtime->redraw();
  w.frames(0);
  EXPECT_EQ(w.page.paints - before, changes + 1);
  // "Corevia" (title, 42 at a 1.828 scale: 77 px), top at canvas y 130:
  // baseline one DejaVu ascent below the top, centred on 320.
  const canvas_fit fit = canvas_fit::fit(1170, 2532);
  const int px = fit.pixels(42);
  const int top = static_cast<int>(std::lround(fit.pixel_y(130)));
  // With no side bars, canvas x 320 is pixel 585. Half the text width is 134.75, so the line
  // starts at 450.25, rounded to 450.
  const int left = static_cast<int>(std::lround(fit.pixel_x(320) - 0.5 * px * 7 / 2));
  const std::string want = "text 1 " + std::to_string(px) + ' ' + std::to_string(left) + ' ' +
                           std::to_string(top + dejavu_ascent(px)) + " Corevia";
  EXPECT_NE(std::find(w.page.calls.begin(), w.page.calls.end(), want), w.page.calls.end()) << want;
  EXPECT_EQ(dejavu_ascent(42), 39);  // SDL_ttf's TTF_FontAscent
  EXPECT_EQ(dejavu_line_skip(42), 49);  // and TTF_FontLineSkip
  EXPECT_EQ(dejavu_line_skip(104), 122);
}

// Frame 3 of a picture with two frames wraps to 3 mod 2 = 1, which is image 8. Centred on 320,
// 350, a 220 px square starts at 320 - 110 = 210 and 350 - 110 = 240.
TEST(WebPainter, PicturesAtTheirOwnSizeCentredAndFramesWrapping) {
  recording_page page;
  image_book images;
  images.add("icon", 0, 7, 220, 220);
  images.add("icon", 1, 8, 220, 220);
  web_painter painter(page, images);
  display_list frame;
  frame.add_image({"icon", 3, 320, 350});
  painter.paint(frame, {}, 640, 960);
  EXPECT_EQ(page.calls.back(), "image 8 210 240 220 220");
}

TEST(WebPainter, AChangedPictureIsDrawnAgainInItsAreaOnly) {
  recording_page page;
  image_book images;
  // The image id equals the frame number, so the recorded call shows directly which frame was
  // drawn.
  for (int f = 0; f < 8; ++f) images.add("icon", f, f, 220, 220);
  images.add("training", 0, 9, 440, 52);
  web_painter painter(page, images);
  display_list frame;
  frame.add_text(font_slot::title, text_align::center, kBlack, 320, 130, "Corevia");
  frame.add_image({"icon", 0, 320, 350});
  frame.add_image({"training", 0, 320, 550});
  EXPECT_EQ(painter.paint(frame, {}, 640, 960).size(), 1u);  // all of it
  display_list moved;
  moved.add_text(font_slot::title, text_align::center, kBlack, 320, 130, "Corevia");
  moved.add_image({"icon", 1, 320, 350});
  moved.add_image({"training", 0, 320, 550});
  page.calls.clear();
  const std::vector<pixel_rect> drawn = painter.paint(moved, {}, 640, 960);
  ASSERT_EQ(drawn.size(), 1u);
  // The icon covers 210, 240 to 430, 460, and the area to redraw is one pixel larger on each side,
  // hence 209, 239 and 222 wide and high. The button's top, at 550 - 26 = 524, is well below it.
  EXPECT_EQ(drawn[0], (pixel_rect{209, 239, 222, 222}));
  // Only the icon is drawn again; the title and the button lie outside.
  const std::vector<std::string> want = {"clip 209 239 222 222", "image 1 210 240 220 220"};
  EXPECT_EQ(page.calls, want);
  // A new size, or the interstitial, draws everything again.
  EXPECT_EQ(painter.paint(moved, {}, 641, 960).size(), 1u);
  EXPECT_EQ(painter.paint(moved, {false, true}, 641, 960)[0], (pixel_rect{0, 0, 641, 960}));
}

// Controls are found from the labels in the display list, and have to be drawn before the text or
// they would cover it.
TEST(WebPainter, TheRecordPagersControlsLieUnderTheirLabels) {
  recording_page page;
  image_book images;
  web_painter painter(page, images);
  display_list frame;
  frame.add_text(font_slot::body, text_align::center, kBlack, 230, 660, "<<< Previous");
  frame.add_text(font_slot::body, text_align::center, kBlack, 510, 660, "Next >>>");
  const std::vector<look::control> controls = look::controls(frame);
  ASSERT_FALSE(controls.empty());
  painter.paint(frame, {}, 640, 960);
  // Each control: its edge, then its fill, before any text.
  std::vector<std::string> drawn;
  for (const std::string& c : page.calls)
    if (c.starts_with("rounded") || c.starts_with("text")) drawn.push_back(c.substr(0, c.find(' ')));
  // Two rounded boxes for each control, edge and fill, then the two labels.
  std::vector<std::string> want(2 * controls.size(), "rounded");
  want.insert(want.end(), 2, "text");
  EXPECT_EQ(drawn, want);
  const canvas_box& b = controls[0].box;
  const std::string first = *std::find_if(page.calls.begin(), page.calls.end(),
                                          [](const std::string& c) { return c.starts_with("rounded"); });
  // Left and right edges are rounded separately and then subtracted, which can differ from
  // rounding the width: x 10.4 and width 5.3 give 16 - 10 = 6, not 5. The radius is cut off at the
  // last space.
  EXPECT_EQ(first.substr(0, first.rfind(' ')),
            "rounded " + std::to_string(static_cast<int>(std::lround(b.x))) + ' ' +
                std::to_string(static_cast<int>(std::lround(b.y))) + ' ' + std::to_string(static_cast<int>(std::lround(b.x + b.w)) - static_cast<int>(std::lround(b.x))) +
                ' ' + std::to_string(static_cast<int>(std::lround(b.y + b.h)) - static_cast<int>(std::lround(b.y))));
}

// Tabs separate the fields and line ends separate the reminders, so a message that contains both
// has to come back unchanged from the file. Each new book loads from that file, which shows that
// nothing depends on memory.
TEST(WebReminders, KeptInTheFileShownOnceAndDamagedLinesSkipped) {
  page_store page;
  page.store_at_once = true;
  {
    reminder_book book(page.files, "/data");
    book.load();
    EXPECT_TRUE(book.add({46090.5, "Time to Workout!", "Tabs\tand\nlines", "daily_reward"}));
    // Adding an equal reminder succeeds, but only one is kept; this is why two, not three, are
    // pending later.
    EXPECT_TRUE(book.add({46090.5, "Time to Workout!", "Tabs\tand\nlines", "daily_reward"}));  // kept once
    EXPECT_TRUE(book.add({46088.25, "Earlier", "m", "d"}));
  }
  reminder_book again(page.files, "/data");
  again.load();
  ASSERT_EQ(again.pending().size(), 2u);
  // Due reminders come out earliest first, although the earlier one was added last. Taking them
  // also removes them from the file, so the next book to load finds none and they are not shown
  // twice.
  const std::vector<reminder> due = again.take_due(46091);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].title, "Earlier");
  EXPECT_EQ(due[1].message, "Tabs\tand\nlines");
  reminder_book after(page.files, "/data");
  after.load();
  EXPECT_TRUE(after.pending().empty());
  // A bad line costs only itself: the first has no number and the second too few fields, leaving
  // one reminder. Without the right heading line, nothing at all is read.
  EXPECT_EQ(reminder_book::parse("corevia-reminders 1\nnot a number\ta\tb\tc\n1\tonly two\n2\tt\tm\td\n").size(), 1u);
  EXPECT_TRUE(reminder_book::parse("something else\n1\tt\tm\td\n").empty());
}

// The third and fourth agents are the same text, since an iPad can call itself a Mac; only the
// number of touch points tells them apart.
TEST(WebServices, IosFromTheUserAgentAndOnlyWebAddressesOpen) {
  const struct {
    const char* ua;
    int touch;
    bool ios;
  } agents[] = {
      {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15", 5, true},
      {"Mozilla/5.0 (iPad; CPU OS 16_0 like Mac OS X)", 5, true},
      {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.0 Safari", 5, true},
      {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.0 Safari", 0, false},
      {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/120 Mobile", 5, false},
      {"", 0, false},
  };
  for (const auto& a : agents) EXPECT_EQ(is_ios_user_agent(a.ua, a.touch), a.ios) << a.ua;
  // The scheme is matched without regard to case, and one character after the slashes is enough.
  // In the refused list below, a bare scheme fails for having no host, and a leading space is not
  // trimmed.
  for (const char* yes : {"https://example.com/a", "HTTP://example.com", "https://x"})
    EXPECT_TRUE(openable_address(yes)) << yes;
  for (const char* no : {"javascript:alert(1)", "data:text/html,x", "file:///etc/passwd", "https://", "",
                         " https://example.com", "intent://x"})
    EXPECT_FALSE(openable_address(no)) << no;
}

}  // namespace
}  // namespace corevia::web

namespace corevia::web {
namespace {

// The result of sleep_ms has three meanings: 0 asks for the next animation frame, a positive value
// is the wait in milliseconds, and a negative one means to sleep until an event.
TEST(WebRuntime, AStillScreenAsksForNoAnimationFrameAndARestForItsNextSecond) {
  web_app w;
  w.frames(1);
  EXPECT_EQ(w.runtime->sleep_ms(w.now_ms), 0) << "the menu's first frames";
  w.frames(16);
  // The menu's icon: its next picture in at most four frames.
  const double menu = w.runtime->sleep_ms(w.now_ms);
  EXPECT_GE(menu, 1);
  // Four frames are 133.3 ms; the extra millisecond leaves room for rounding up.
  EXPECT_LE(menu, 4 * 1000.0 / 30 + 1);
  w.press(320, 850);  // Settings
  w.frames(20);
  EXPECT_LT(w.runtime->sleep_ms(w.now_ms), 0) << "settings: nothing until an event";
  const int paints = w.page.paints;
  // A still screen owes frames too. They have to be counted, so that the app's time stays right,
  // without any paint.
  w.frames(static_cast<int>(frame_clock::kMaxBacklogFrames));  // the longest catch-up, in one animation frame
  EXPECT_EQ(w.page.paints, paints);
  EXPECT_EQ(w.app->frame_number(), 1 + 16 + 1 + 20 + frame_clock::kMaxBacklogFrames) << "the frames owed were passed";
  // Wakes the runtime at once, even though the point lies near the page's left edge, away from the
  // presses on controls used here.
  w.runtime->press_at(10, 1000);
  EXPECT_EQ(w.runtime->sleep_ms(w.now_ms), 0) << "a press is for the next frame";
  w.frames(1);
  w.press(320, 850);  // Main Menu
  w.frames(16);
  w.press(320, 550);
  w.runtime->answer(1, true, 21);
  w.frames(1);
  w.frames(15);
  w.press(320, 750);  // start
  w.frames(16);
  w.press(320, 850);  // set 1 done: a rest
  w.frames(20);
  const double rest = w.runtime->sleep_ms(w.now_ms);
  EXPECT_GT(rest, 1);
  // A rest shows a countdown, so the longest sleep is up to its next change, one second plus a
  // millisecond for rounding.
  EXPECT_LE(rest, 1000 + 1) << "the rest's next second";
}

// Records sleeps with a negative wait instead of waking now and then to see whether its file has
// changed.
TEST(WebRuntime, ARecordPageOnTheAppsOwnFilesSleepsUntilAnEvent) {
  web_app w;
  w.frames(17);
  w.press(320, 790);  // Records
  w.frames(20);
  ASSERT_EQ(w.app->screens_text(), "screens record: record_control ads_control\n");
  EXPECT_LT(w.runtime->sleep_ms(w.now_ms), 0) << "only this app writes the page's files";
}

// The sponsor message's picture coming in is a service event: a still
// screen wakes for it, and its countdown starts, as in corevia-play.
TEST(WebRuntime, TheInterstitialsPictureWakesAStillScreen) {
  deployment d;
  d.other_app_id = "app";
  d.other_banner_id = "banner";
  web_app w(1170, 2532, d);
  // Added but not yet marked as loaded, so the record screen first settles and sleeps without the
  // sponsor message.
  w.images.add(std::string(house_ads::kInterstitialImage), 0, 99, 640, 960);
  w.frames(17);
  w.press(320, 790);  // Records
  w.frames(20);
  ASSERT_LT(w.runtime->sleep_ms(w.now_ms), 0);
  // Nothing is pressed and no time passes, so the change from sleeping to 0 comes from the picture
  // alone.
  w.images.mark_loaded(99);
  EXPECT_EQ(w.runtime->sleep_ms(w.now_ms), 0) << "the picture is in: the next frame runs";
  w.frames(2);
  EXPECT_EQ(w.app->screens_text(), "screens record: record_control ads_control sponsor_countdown\n");
  w.frames(20);
  const double countdown = w.runtime->sleep_ms(w.now_ms);
  EXPECT_GT(countdown, 0);
  EXPECT_LE(countdown, 1000) << "the countdown's next second";
}

// A tap wakes the page, whose first animation frame may come with frames
// owed (the menu's icon turning, a still screen asleep): the press still
// clicks, once.
TEST(WebRuntime, APressTakenWithFramesOwedClicks) {
  // Here the press comes before the tick that finds frames owed, so it counts, unlike one made
  // while catching up is under way. The same point leads from the menu to settings and back, so a
  // press taken twice would end on the screen it started from.
  const struct {
    const char* screen;
    std::vector<std::pair<double, double>> before;  // presses to reach it
    int due;                                         // frames due at the tap's tick
    const char* then;
  } cases[] = {
      {"main menu, its icon turning", {}, 2, "screens setting: setting_control\n"},
      {"main menu, two frames late", {}, 3, "screens setting: setting_control\n"},
      {"settings asleep for 10 s", {{320, 850}}, 300, "screens start: start_control\n"},
  };
  for (const auto& c : cases) {
    web_app w;
    w.frames(17);
    for (const auto& [x, y] : c.before) {
      w.press(x, y);
      w.frames(20);
    }
    // Removes the clicks of the presses that led here, leaving only the one under test to count.
    w.page.calls.clear();
    const canvas_fit fit = canvas_fit::fit(1170, 2532);
    w.runtime->press_at(fit.pixel_x(320), fit.pixel_y(850));
    w.frames(c.due);
    EXPECT_EQ(w.app->screens_text(), c.then) << c.screen;
    EXPECT_EQ(std::count(w.page.calls.begin(), w.page.calls.end(), "click"), 1) << c.screen;
  }
}

}  // namespace
}  // namespace corevia::web
