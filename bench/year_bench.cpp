// Figure 6: a simulated year, about 150 training days through the headless
// driver (corevia-play's), each the whole flow: main menu, training, three
// sets with the rests skipped, feedback, outcome, records, main menu.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "core/date_time.h"
#include "core/save_store.h"
#include "fixture.h"
#include "runtimes/headless/play.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "session.h"

namespace corevia::bench {
namespace {

constexpr int kTrainingDays = 150;

struct year_script {
  std::string text;
  long long frames = 0;
};

// Every press waits out the input lock (15 frames) of the screen it lands on.
year_script make_year() {
  year_script y;
  std::ostringstream s;
  const auto wait = [&](int n) {
    s << "frames " << n << '\n';
    y.frames += n;
  };
  const auto tap = [&](int x, int yy) {
    s << "press " << x << ' ' << yy << '\n';
    ++y.frames;
  };
  const date_time first = bench_clock();
  for (int day = 0; day < kTrainingDays; ++day) {
    s << "clock \"" << timestamp_text(add_days(first, 2.0 * day + 0.01)) << "\"\n";
    wait(16), tap(320, 550);                // main menu: training
    wait(1), tap(320, 750);                 // overview: start
    for (int set = 0; set < 2; ++set) {
      wait(16), tap(320, 850);              // set done
      wait(16), tap(320, 850);              // rest skipped
    }
    wait(16), tap(320, 850);                // third set done
    wait(16), tap(320, 750);                // feedback: just right
    wait(16), tap(320, 850);                // outcome: continue to the records
    wait(16), tap(320, 850);                // records: main menu
  }
  wait(1);
  y.text = s.str();
  return y;
}

double saved_days(const std::filesystem::path& folder) {
  posix_file_system files;
  save_store store(files, folder);
  return store.open().read_real("save1", "Day", -1);
}

void simulated_year(benchmark::State& st, int days) {
  static const year_script year = make_year();
  std::ostream quiet(nullptr);
  long long frames = 0;
  for (auto _ : st) {
    st.PauseTiming();
    const auto folder = fresh_fixture("year-" + std::to_string(days), days);
    play_options options;
    options.make_app = make_corevia;
    options.data = folder;
    options.now = bench_clock();
    options.seed = 1;
    std::istringstream script(year.text);
    st.ResumeTiming();
    if (play(options, script, quiet, quiet) != 0) return st.SkipWithError("script rejected");
    st.PauseTiming();
    if (saved_days(folder) != days + kTrainingDays)
      return st.SkipWithError("the year did not record every training day");
    st.ResumeTiming();
    frames += year.frames;
  }
  st.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  st.counters["frames"] = static_cast<double>(year.frames);
}

const bool registered = [] {
  for (int days : kDayCounts)
    benchmark::RegisterBenchmark(("year/headless/days:" + std::to_string(days)).c_str(),
                                 simulated_year, days)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  return true;
}();

}  // namespace
}  // namespace corevia::bench
