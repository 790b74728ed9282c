// The app on the headless runtime, as corevia-play runs it, with events
// going nowhere: what the benches drive frame by frame.
#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

#include "app/corevia_app.h"
#include "core/date_time.h"
#include "runtimes/headless/session.h"

namespace corevia::bench {

inline date_time bench_clock() { return to_date_time({2026, 3, 5, 18, 30, 0}); }

inline session_options bench_options(const std::filesystem::path& folder) {
  session_options o;
  o.data = folder;
  o.now = bench_clock();
  o.seed = 1;
  return o;
}

struct session {
  explicit session(const std::filesystem::path& folder)
      : run(make_corevia, quiet, bench_options(folder)),
        runtime(run.runtime()),
        store(run.store()),
        corevia(static_cast<corevia_app&>(run.app()).shell()) {}

  void launch() { run.launch(); }
  void frame(std::span<const press> presses = {}) { run.frame(presses); }
  void frames(int n) { run.frames(n); }
  void press_at(double x, double y) { run.press_at(x, y); }
  bool showing(std::string_view kind) const {
    for (std::string_view k : corevia.live_kinds())
      if (k == kind) return true;
    return false;
  }
  // A stream without a buffer: every event write is a cheap no-op.
  std::ostream quiet{nullptr};
  headless_session run;
  headless_platform& runtime;
  save_store& store;
  app& corevia;
};

}  // namespace corevia::bench
