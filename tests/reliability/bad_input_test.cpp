// Bad input through the app: presses off the canvas, non-finite or by the
// hundred in one frame, odd prompt answers, late answers, a missing or
// unwritable save folder. Nothing crashes and no saved data is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "fault_file_system.h"
#include "runtimes/headless/session.h"
#include "runtimes/headless/play.h"
#include "as_user.h"
#include "play_session.h"
#include "reliability_fixture.h"
#include "app/corevia_app.h"
#include "runtimes/common/posix/assets.h"

namespace corevia::testing {
namespace {

const std::string kSaved = months_of_training(50);

// The file as the first `save` line of the run printed it.
std::string first_save(const play_result& r) {
  const std::string start = "--- savedata.ini\n";
  const std::size_t at = r.out.find(start);
  if (at == std::string::npos) return "(none)";
  const std::size_t from = at + start.size();
  return r.out.substr(from, r.out.find("\n---\n", from) + 1 - from);
}

std::string last_screens(const play_result& r) {
  std::string last;
  for (const std::string& l : r.lines())
    if (l.starts_with("screens ")) last = l;
  return last;
}

struct screen_path {
  const char* name;
  std::string script;             // from the launch to the screen, its lock open
  std::set<key_name> may_change;  // what its buttons write
};

const std::vector<screen_path>& screen_paths() {
  const std::string to_training = "frames 15\npress 320 550\nframes 1\n";
  const std::string to_set = to_training + "press 320 750\nframes 16\n";
  const std::string to_feedback =
      to_set + "press 320 850\nframes 16\npress 320 850\nframes 16\npress 320 850\nframes 16\n"
               "press 320 850\nframes 16\npress 320 850\nframes 16\n";
  static const std::vector<screen_path> paths{
      {"main menu", "frames 15\n", {}},
      {"training overview", to_training, {}},
      {"set", to_set, {save1(keys::kTotal)}},
      {"rest", to_set + "press 320 850\nframes 16\n", {}},
      {"feedback", to_feedback, {save1(keys::kProgress)}},
      {"record page 1", "frames 15\npress 320 790\nframes 16\n", {}},
      {"record page 2", "frames 15\npress 320 790\nframes 16\npress 100 650\nframes 16\n", {}},
      {"settings", "frames 15\npress 320 850\nframes 1\n", {save1(keys::kProgress)}},
  };
  return paths;
}

// A frame of hundreds of presses: a grid over the canvas and far off it.
std::string burst() {
  std::ostringstream s;
  s << "press";
  for (int i = 0; i < 300; ++i) s << ' ' << (i * 37 % 700) - 30 << ' ' << (i * 53 % 1020) - 30;
  s << " -1e9 -1e9 1e300 1e300 nan nan\n";
  return s.str();
}

TEST(BadInput, PressesOffTheCanvasNonFiniteOrByTheHundredLoseNothing) {
  const struct {
    const char* line;
    bool inert;  // no zone can hold it: the screen and the file stay as they are
  } presses[] = {
      {"press -1 -1\n", false},         {"press 641 961\n", false},      {"press 320 -0.5\n", false},
      {"press -1e9 -1e9\n", false},     {"press 1e300 1e300\n", false},  {"press -1e300 850\n", false},
      {"press 320 1e300\n", false},     {"press nan nan\n", true},       {"press nan 850\n", true},
      {"press 320 nan\n", true},        {"press inf -inf\n", true},      {"press -inf 750\n", true},
  };
  const std::string many = burst();
  std::size_t runs = 0;
  for (const screen_path& s : screen_paths()) {
    for (std::size_t i = 0; i <= std::size(presses); ++i) {
      const bool is_burst = i == std::size(presses);
      const std::string line = is_burst ? many : presses[i].line;
      SCOPED_TRACE(std::string(s.name) + ": " + (is_burst ? "300 presses in one frame" : line));
      player p;
      p.write_save(kSaved);
      const play_result r = p.run(s.script + "save\nscreens\n" + line + "screens\nframes 20\nscreens\n");
      ASSERT_EQ(r.status, 0) << r.err;
      std::vector<std::string> screens;
      for (const std::string& l : r.lines())
        if (l.starts_with("screens ")) screens.push_back(l);
      ASSERT_EQ(screens.size(), 3u);
      // The way to the screen wrote only what it should; then the presses.
      const std::string before = first_save(r);
      expect_kept(kSaved, before,
                  {save1(keys::kTotal), save1(keys::kDay), save1(keys::kNextworkout),
                   {std::string(keys::kDate), "50"}, {std::string(keys::kDailytotal), "50"}});
      if (!is_burst && presses[i].inert) {
        EXPECT_EQ(screens[1], screens[0]);
        EXPECT_EQ(p.save_text(), before);
      } else {
        ASSERT_TRUE(std::filesystem::exists(p.save_path()));
        expect_kept(before, p.save_text(), s.may_change);
      }
      ++runs;
    }
  }
  std::printf("bad press frames tried: %zu\n", runs);
}

TEST(BadInput, OddFitnessAnswersWriteOnlyThePlacement) {
  // A user who trained before, with the fitness test still pending.
  std::string first = kSaved;
  first.replace(first.find("Firsttime=0"), 11, "Firsttime=1");
  const struct {
    const char* script;
    const char* progress;  // nullptr: nothing may be written
  } cases[] = {
      {"answer ok 999999999999999\n", "113"},
      {"answer ok -999999999999999\n", "111"},
      {"answer ok -5\n", "111"},
      // Not whole numbers as the keypad gives them: not confirmed.
      {"answer ok 1e300\n", nullptr},
      {"answer ok 1e-300\n", nullptr},
      {"answer ok 9999999999999999999999\n", nullptr},
      {"answer ok 21\nanswer ok 5\nanswer ok 11\n", "113"},  // only the first has a prompt
      {"answer ok nan\n", nullptr},
      {"answer ok inf\n", nullptr},
      {"answer cancel\nanswer ok 30\n", nullptr},
      // Presses while the prompt is open are the dialog's: the overview
      // stays and takes the answer.
      {"press 320 850\nframes 1\nanswer ok 30\nframes 20\n", "113"},
      {"press 320 850\nframes 16\npress 320 790\nframes 1\nanswer ok 1e300\nframes 20\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    player p;
    p.write_save(first);
    const play_result r = p.run("frames 15\npress 320 550\nframes 1\n" + std::string(c.script) + "screens\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(last_screens(r).empty());
    if (!c.progress) {
      EXPECT_EQ(p.save_text(), first);
      continue;
    }
    expect_kept(first, p.save_text(), {save1(keys::kFirsttime), save1(keys::kProgress)});
    const ini_document doc = ini_document::parse(p.save_text());
    EXPECT_EQ(doc.get(keys::kSave1, keys::kFirsttime), "0");
    EXPECT_EQ(doc.get(keys::kSave1, keys::kProgress), c.progress);
  }
}

const std::string kOneSet = "frames 15\npress 320 550\nframes 1\nanswer ok 5\npress 320 750\nframes 16\npress 320 850\n";

TEST(BadInput, AMissingNestedSaveFolderIsMadeOnTheFirstWrite) {
  data_folder data;
  play_options options;
  options.make_app = make_corevia;
  options.data = data.root() / "not" / "made" / "yet";
  options.now = parse_timestamp("2026-03-05 18:30:00");
  options.seed = 7;
  std::istringstream script("frames 15\npress 320 790\nframes 16\npress 320 850\nframes 1\n" + kOneSet + "save\n");
  std::ostringstream out, err;
  ASSERT_EQ(play(options, script, out, err), 0) << err.str();
  const auto text = read_file(options.data / "savedata.ini");
  const ini_document doc = ini_document::parse(text);
  EXPECT_EQ(doc.get(keys::kSave1, keys::kFirsttime), "0");
  EXPECT_EQ(doc.get(keys::kSave1, keys::kTotal), "4");
}

// The app on a file system whose folder cannot be written, then can again.
TEST(BadInput, AnUnwritableFolderKeepsTheFileAndTheAppGoesOn) {
  data_folder data;
  data.lay_out(kSaved);
  std::ostringstream events;
  fault_file_system files;
  files.fail_kind(fs_call::open_new);  // as a read-only folder fails
  session_options options;
  options.data = data.path();
  options.now = to_date_time({2026, 3, 5, 18, 30, 0});
  options.seed = 7;
  options.files = &files;
  headless_session run(make_corevia, events, options);
  save_store& store = run.store();
  app& corevia = static_cast<corevia_app&>(run.app()).shell();
  const auto frames = [&](int n, std::optional<press> at = std::nullopt) {
    for (int i = 0; i < n; ++i) {
      if (at && i == n - 1) {
        run.frame({&*at, 1});
      } else {
        run.frame();
      }
    }
  };
  const press done{320, 850};
  run.launch();
  frames(15, press{320, 550});
  frames(1, press{320, 750});  // start: set 1 of the programme at code 212
  frames(16, done);            // set 1 done: its save fails
  EXPECT_FALSE(store.last_write_ok());
  EXPECT_EQ(data.save_on_disk(), kSaved);
  frames(16, done);  // rest skipped
  frames(16, done);  // set 2 done: fails too
  EXPECT_EQ(data.save_on_disk(), kSaved);
  EXPECT_EQ(corevia.live_kinds(), std::vector<std::string_view>{"rest_control"});
  files.clear_faults();
  frames(16, done);  // rest skipped
  frames(16, done);  // set 3 done: saved with sets 1 and 2, then the day is logged
  EXPECT_TRUE(store.last_write_ok());
  const ini_document doc = ini_document::parse(data.save_on_disk().value_or(""));
  const double sets = corevia.state().set1 + corevia.state().set2 + corevia.state().set3;
  EXPECT_EQ(doc.get(keys::kSave1, keys::kTotal), whole_text(50 * 11 + sets));
  EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), "51");
  EXPECT_EQ(doc.get(keys::kDailytotal, "50"), whole_text(sets));
  expect_kept(kSaved, data.save_on_disk().value_or(""),
              {save1(keys::kTotal), save1(keys::kDay), save1(keys::kNextworkout)});
}

// Where permissions do stop writes (not as root), the real thing.
TEST(BadInput, AReadOnlyFolderKeepsTheFile) {
  player p;
  p.write_save(kSaved);
  as_unprivileged({p.data().path(), p.save_path()}, [&] {
    ::chmod(p.data().path().c_str(), 0500);
    const play_result r = p.run(kOneSet + "frames 16\npress 320 850\nframes 16\npress 320 850\nscreens\n");
    ::chmod(p.data().path().c_str(), 0700);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.has("screens training: rest_control"));
    EXPECT_EQ(p.save_text(), kSaved);
  });
}

}  // namespace
}  // namespace corevia::testing
