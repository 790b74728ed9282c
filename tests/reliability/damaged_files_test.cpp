// Damaged save files: each reads without a crash, with defaults where a
// value cannot be read; every screen still works on it; and a later write
// keeps everything that could be read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "damaged_saves.h"
#include "fault_file_system.h"
#include "play_session.h"
#include "reliability_fixture.h"

namespace corevia::testing {
namespace {

std::set<key_name> save1_keys() {
  std::set<key_name> s;
  for (const auto k : {keys::kFirsttime, keys::kProgress, keys::kTotal, keys::kDay, keys::kNextworkout})
    s.insert(save1(k));
  return s;
}

TEST(DamagedFiles, EachReadsWithDefaultsAndALaterWriteKeepsWhatCouldBeRead) {
  data_folder data;
  for (const damaged_save& d : damaged_saves()) {
    SCOPED_TRACE(d.name);
    data.lay_out(d.bytes);
    fault_file_system files;
    {
      save_store store(files, data.path());
      auto f = store.open();
      EXPECT_EQ(f.read_real(keys::kSave1, keys::kFirsttime, 1), d.firsttime);
      EXPECT_EQ(f.read_real(keys::kSave1, keys::kProgress, 111), d.progress);
      EXPECT_EQ(f.read_real(keys::kSave1, keys::kTotal, 0), d.total);
      EXPECT_EQ(f.read_real(keys::kSave1, keys::kDay, 0), d.day);
      f.close();
      // A set save, then a day log, through a store that read the file.
      save_set(store, 4);
      EXPECT_TRUE(store.last_write_ok());
      log_day(store, training_day(0), 9);
      EXPECT_TRUE(store.last_write_ok());
    }
    // What was written reads back after a relaunch; nothing else changed.
    const std::string after = data.save_on_disk().value_or("");
    save_store relaunched(files, data.path());
    auto f = relaunched.open();
    EXPECT_EQ(f.read_real(keys::kSave1, keys::kTotal, -1), d.total + 4);
    // A Day that is not a count gives way to the log's next index; these
    // files log nothing beyond their Day.
    const bool count = d.day >= 0 && d.day <= 2147483647 && std::floor(d.day) == d.day;
    const double index = count ? d.day : 0;
    EXPECT_EQ(f.read_real(keys::kSave1, keys::kDay, -1), index + 1);
    EXPECT_EQ(f.read_real(keys::kSave1, keys::kNextworkout, -1), training_day(1));
    const std::string k = whole_text(index);
    EXPECT_EQ(f.read_string(keys::kDate, k, "(missing)"), date_text(training_day(0)));
    EXPECT_EQ(f.read_real(keys::kDailytotal, k, -1), 9);
    std::set<key_name> written = save1_keys();
    written.emplace(std::string(keys::kDate), k);
    written.emplace(std::string(keys::kDailytotal), k);
    expect_kept(d.bytes, after, written);
  }
}

// One step of a walk through the screens and what must be on screen after it.
struct walk_step {
  std::string script;
  std::vector<std::string> any_of;  // controller kinds; one must be live
};

// Every screen: the overview, the three sets with their rests, feedback,
// the outcome, the four record pages, settings (a difficulty press), back.
const std::vector<walk_step> kTrainingDay = {
    {"frames 15\npress 320 550\nframes 1\n", {"training_control"}},
    {"answer ok 5\npress 320 750\n", {"set_control"}},
    {"frames 16\npress 320 850\n", {"rest_control"}},
    {"frames 16\npress 320 850\n", {"set_control"}},
    {"frames 16\npress 320 850\n", {"rest_control"}},
    {"frames 16\npress 320 850\n", {"set_control"}},
    {"frames 16\npress 320 850\n", {"feedback_control"}},
    {"frames 16\npress 320 750\n", {"day_done_control", "level_done_control", "program_done_control"}},
    {"frames 16\npress 320 850\nframes 1\n", {"record_control"}},
    {"frames 16\npress 100 650\n", {"record_control2"}},
    {"frames 16\npress 500 660\n", {"record_control3"}},
    {"frames 16\npress 500 660\n", {"record_control4"}},
    {"frames 16\npress 320 850\nframes 1\n", {"start_control"}},
    {"frames 16\npress 320 850\nframes 1\n", {"setting_control"}},
    {"press 140 430\npress 320 850\nframes 1\n", {"start_control"}},
};

// The file as it is: the record pages (page 1 drawn), settings and the
// overview, with nothing confirmed, so nothing may be written.
const std::vector<walk_step> kLookAround = {
    {"frames 15\npress 320 790\nframes 1\ndraw\n", {"record_control"}},
    {"frames 16\npress 100 650\n", {"record_control2"}},
    {"frames 16\npress 500 660\n", {"record_control3"}},
    {"frames 16\npress 500 660\n", {"record_control4"}},
    {"frames 16\npress 320 850\nframes 1\n", {"start_control"}},
    {"frames 16\npress 320 850\nframes 1\ndraw\n", {"setting_control"}},
    {"press 320 850\nframes 1\n", {"start_control"}},
    {"frames 16\npress 320 550\nframes 1\nanswer cancel\ndraw\n", {"training_control"}},
    {"press 320 850\nframes 1\n", {"start_control"}},
};

// Runs the walk; checks the exit status and each step's screen.
play_result walk(player& p, const std::vector<walk_step>& steps) {
  std::string script;
  for (const walk_step& s : steps) script += s.script + "screens\n";
  const play_result r = p.run(script);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> screens;
  for (const std::string& l : r.lines())
    if (l.starts_with("screens ")) screens.push_back(l + ' ');
  EXPECT_EQ(screens.size(), steps.size());
  for (std::size_t i = 0; i < steps.size() && i < screens.size(); ++i) {
    bool live = false;
    for (const std::string& kind : steps[i].any_of) live |= screens[i].find(' ' + kind + ' ') != std::string::npos;
    EXPECT_TRUE(live) << "step " << i << ": " << screens[i];
  }
  return r;
}

// The screens read Day as a count: a whole number from 0 to 2^31 - 1, else
// it cannot be read and counts as 0.
double day_as_count(double day) { return day >= 0 && day <= 2147483647 && std::floor(day) == day ? day : 0; }

TEST(DamagedFiles, EveryScreenWorksOnEachAndWritesKeepWhatCouldBeRead) {
  for (const damaged_save& damaged : damaged_saves()) {
    SCOPED_TRACE(damaged.name);
    damaged_save d = damaged;
    d.day = day_as_count(d.day);
    player p;
    p.write_save(d.bytes);
    const play_result look = walk(p, kLookAround);
    EXPECT_EQ(p.save_text(), damaged.bytes) << "looking around wrote to the file";
    // Page 1 shows the totals as read, defaults included.
    EXPECT_TRUE(look.has("text font_body center #000000 510 330 \"" + whole_text(d.total) + '"'));
    EXPECT_TRUE(look.has("text font_body center #000000 510 360 \"" + whole_text(d.day) + '"'));

    walk(p, kTrainingDay);
    const std::string after = p.save_text();
    std::set<key_name> written = save1_keys();
    written.emplace(std::string(keys::kDate), whole_text(d.day));
    written.emplace(std::string(keys::kDailytotal), whole_text(d.day));
    expect_kept(damaged.bytes, after, written);
    const ini_document doc = ini_document::parse(after);
    EXPECT_EQ(doc.get(keys::kSave1, keys::kDay), real_text(d.day + 1));
    EXPECT_EQ(doc.get(keys::kDate, whole_text(d.day)), "5/3/2026");
    // The day's sets were added to what Total held.
    const auto total = parse_real(doc.get(keys::kSave1, keys::kTotal).value_or(""));
    EXPECT_TRUE(total && *total > d.total - 1e-9 * std::abs(d.total)) << doc.get(keys::kSave1, keys::kTotal).value_or("");
  }
  std::printf("damaged files tried: %zu (each read and written by the store, and walked through every screen)\n",
              damaged_saves().size());
}

}  // namespace
}  // namespace corevia::testing
