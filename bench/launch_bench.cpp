// Figure 3, headless: construct the runtime, the store and the app, launch,
// run one frame (the first frame drawn).
#include <benchmark/benchmark.h>

#include "fixture.h"
#include "session.h"

namespace corevia::bench {
namespace {

void headless_launch(benchmark::State& st, int days) {
  const auto folder = fresh_fixture("launch-" + std::to_string(days), days);
  for (auto _ : st) {
    session s(folder);
    s.launch();
    s.frame();
    benchmark::DoNotOptimize(s.runtime.last_frame().commands().size());
  }
}

const bool registered = [] {
  for (int days : kDayCounts)
    benchmark::RegisterBenchmark(("launch/headless/days:" + std::to_string(days)).c_str(),
                                 headless_launch, days)
        ->Unit(benchmark::kMicrosecond)->MinTime(0.2);
  return true;
}();

}  // namespace
}  // namespace corevia::bench
