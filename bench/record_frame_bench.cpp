// Figure 1: one frame of each record page, the app's way beside the two
// ways a program would do it with SimpleIni: the file loaded once and
// loaded again only when a stat shows it changed (what a careful program
// does), and the file parsed every frame (the naive way). All three read
// the same keys and must draw the same display list.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <SimpleIni.h>

#include <array>
#include <string>

#include "core/date_time.h"
#include "core/number_text.h"
#include "fixture.h"
#include "session.h"

namespace corevia::bench {
namespace {

struct page_info {
  std::string_view kind;
  int back, count;
  double top;
};

constexpr std::array<page_info, 4> kPages{{
    {"record_control", 1, 5, 480},
    {"record_control2", 6, 10, 360},
    {"record_control3", 16, 10, 360},
    {"record_control4", 26, 10, 360},
}};

// Main menu, then the record scene, then Next until page `page`; every
// screen's input lock is waited out first.
bool open_record_page(session& s, int page) {
  s.launch();
  s.frames(16);
  s.press_at(320, 790);
  s.frames(16);
  if (page >= 2) s.press_at(320, 650), s.frames(16);
  for (int p = 3; p <= page; ++p) s.press_at(500, 670), s.frames(16);
  return s.showing(kPages[static_cast<std::size_t>(page - 1)].kind);
}

// The page's frame as the app draws it, the log read from `ini`.
void draw_page(const CSimpleIniA& ini, int page, const global_state& state, pen& p,
               headless_platform& runtime) {
  // The ads controller's per-frame check, so both frames do the same work.
  benchmark::DoNotOptimize(runtime.interstitial_status() == "Ready");

  const page_info& info = kPages[static_cast<std::size_t>(page - 1)];
  p.begin_frame();
  p.ink(kBlack);
  p.align(text_align::center);
  p.font(font_slot::title);
  p.text(320, 230, "Record");
  p.font(font_slot::body);
  if (page == 1) {
    p.text(230, 330, "Total Number of Sit Ups Done");
    p.text(510, 330, whole_text(state.total));
    p.text(230, 360, "Total Number of Training Days");
    p.text(510, 360, whole_text(state.daysfollowed));
    p.text(230, 390, "Next Training Day");
    p.text(510, 390, date_text(state.nextworkout));
  }
  for (int n = 0; n < info.count; ++n) {
    const double index = state.daysfollowed - info.back - n;
    if (index < 0) continue;
    const double y = info.top + 30.0 * n;
    const std::string key = whole_text(index);
    const std::string date = ini.GetValue("Date", key.c_str(), "None");
    if (date != "None") p.text(230, y, date);
    const double done = ini.GetDoubleValue("Dailytotal", key.c_str(), 0);
    if (done > 0) p.text(510, y, whole_text(done));
  }
  if (page == 1) {
    p.text(230, 450, "Last 35 Training Days");
    p.text(510, 630, "Next >>>");
    p.text(510, 450, "Sit Ups Done");
  } else {
    p.text(230, 330, "Last 35 Training Days");
    p.text(230, 660, "<<< Previous");
    if (page < 4) p.text(510, 660, "Next >>>");
    p.text(510, 330, "Sit Ups Done");
  }
  p.image("fb", 0, 320, 750);
  p.image("continue", 0, 320, 850);
  runtime.present(p.frame());
}

// The naive way: a fresh parse every frame.
void naive_frame(const std::string& file, int page, const global_state& state, pen& p,
                 headless_platform& runtime) {
  CSimpleIniA ini;
  ini.SetUnicode(true);
  ini.LoadFile(file.c_str());
  draw_page(ini, page, state, p, runtime);
}

// The careful way: parsed once, parsed again when the file's identity
// (device, inode, size, modification and change times) is not the one read.
class ini_once {
 public:
  explicit ini_once(std::string file) : file_(std::move(file)) { ini_.SetUnicode(true); }
  const CSimpleIniA& get() {
    struct stat st {};
    const bool there = ::stat(file_.c_str(), &st) == 0;
    if (!loaded_ || there != there_ || (there && !same(st))) {
      ini_.Reset();
      ini_.LoadFile(file_.c_str());
      loaded_ = true;
      there_ = there;
      seen_ = st;
    }
    return ini_;
  }

 private:
  bool same(const struct stat& st) const {
    return st.st_dev == seen_.st_dev && st.st_ino == seen_.st_ino && st.st_size == seen_.st_size &&
           st.st_mtim.tv_sec == seen_.st_mtim.tv_sec && st.st_mtim.tv_nsec == seen_.st_mtim.tv_nsec &&
           st.st_ctim.tv_sec == seen_.st_ctim.tv_sec && st.st_ctim.tv_nsec == seen_.st_ctim.tv_nsec;
  }
  std::string file_;
  CSimpleIniA ini_;
  bool loaded_ = false, there_ = false;
  struct stat seen_ {};
};

enum class way { corevia, once, naive };

void record_frame(benchmark::State& st, int page, int days, way how) {
  const auto folder = fresh_fixture("record-" + std::to_string(days), days);
  session s(folder);
  if (!open_record_page(s, page)) return st.SkipWithError("record page not reached");
  const std::string file = (folder / "savedata.ini").string();
  pen naive_pen;
  // The naive frame must draw exactly what the app draws.
  naive_frame(file, page, s.corevia.state(), naive_pen, s.runtime);
  if (!(naive_pen.frame() == s.corevia.last_frame()))
    return st.SkipWithError("naive frame differs from the app's");
  const std::size_t commands = s.corevia.last_frame().commands().size();
  if (how == way::naive) {
    for (auto _ : st) naive_frame(file, page, s.corevia.state(), naive_pen, s.runtime);
  } else if (how == way::once) {
    ini_once ini(file);
    draw_page(ini.get(), page, s.corevia.state(), naive_pen, s.runtime);
    if (!(naive_pen.frame() == s.corevia.last_frame()))
      return st.SkipWithError("loaded-once frame differs from the app's");
    for (auto _ : st) draw_page(ini.get(), page, s.corevia.state(), naive_pen, s.runtime);
  } else {
    for (auto _ : st) s.frame();
    if (!s.showing(kPages[static_cast<std::size_t>(page - 1)].kind))
      return st.SkipWithError("left the page");
  }
  st.counters["commands"] = static_cast<double>(commands);
}

// Where a frame's time goes: the stat that revalidates the store's copy,
// and the open with page 2's twenty reads.
void part_stat(benchmark::State& st, int days) {
  const auto folder = fresh_fixture("record-" + std::to_string(days), days);
  posix_file_system files;
  const auto file = folder / "savedata.ini";
  for (auto _ : st) benchmark::DoNotOptimize(files.identify(file));
}

void part_reads(benchmark::State& st, int days) {
  const auto folder = fresh_fixture("record-" + std::to_string(days), days);
  posix_file_system files;
  save_store store(files, folder);
  for (auto _ : st) {
    auto f = store.open();
    for (int n = 0; n < 10; ++n) {
      const std::string key = whole_text(days - 6 - n);
      benchmark::DoNotOptimize(f.read_string("Date", key, "None"));
      benchmark::DoNotOptimize(f.read_real("Dailytotal", key, 0));
    }
    f.close();
  }
}

const bool registered = [] {
  for (int days : {10000, 100000}) {
    const std::string d = "/days:" + std::to_string(days);
    benchmark::RegisterBenchmark(("record_frame/part:stat" + d).c_str(), part_stat, days)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("record_frame/part:open_and_reads" + d).c_str(), part_reads, days)
        ->Unit(benchmark::kMicrosecond);
  }
  const std::pair<way, const char*> ways[] = {
      {way::corevia, "corevia"}, {way::once, "once"}, {way::naive, "naive"}};
  for (int page = 1; page <= 4; ++page)
    for (int days : kDayCounts)
      for (const auto& [how, label] : ways) {
        const std::string name = std::string("record_frame/") + label + "/page:" +
                                 std::to_string(page) + "/days:" + std::to_string(days);
        benchmark::RegisterBenchmark(name.c_str(), [=, how = how](benchmark::State& st) {
          record_frame(st, page, days, how);
        })->Unit(benchmark::kMicrosecond);
      }
  return true;
}();

}  // namespace
}  // namespace corevia::bench
