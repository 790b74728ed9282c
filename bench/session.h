// The app on the headless runtime, as corevia-play runs it, with events
// going nowhere: what the benches drive frame by frame.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string_view>

#include "core/date_time.h"
#include "core/file_system.h"
#include "core/save_store.h"
#include "platform/headless/headless_platform.h"
#include "shell/app.h"
#include "shell/deployment.h"

namespace corevia::bench {

inline date_time bench_clock() { return to_date_time({2026, 3, 5, 18, 30, 0}); }

struct session {
  explicit session(const std::filesystem::path& folder)
      : runtime(quiet, bench_clock(), 1),
        services(runtime.services()),
        store(files, folder),
        corevia(services, store, load_deployment(asset_folder() / "deployment.ini")) {}

  void launch() {
    runtime.set_frame(0);
    corevia.launch();
  }
  void frame(std::span<const press> presses = {}) {
    runtime.set_frame(corevia.frame_number() + 1);
    corevia.run_frame(presses);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void press_at(double x, double y) {
    const press p{x, y};
    frame(std::span<const press>(&p, 1));
  }
  bool showing(std::string_view kind) const {
    for (std::string_view k : corevia.live_kinds())
      if (k == kind) return true;
    return false;
  }

  // A stream without a buffer: every event write is a cheap no-op.
  std::ostream quiet{nullptr};
  headless_platform runtime;
  platform services;
  posix_file_system files;
  save_store store;
  app corevia;
};

}  // namespace corevia::bench
