// The app on the headless runtime, frame by frame: what corevia-play runs,
// and what tests and benchmarks drive. The app host (runtimes/common/app_host.h)
// holds the app and its save store on a data folder, the real file system
// unless the caller brings another.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "core/save_store.h"
#include "platform/app_loop.h"
#include "runtimes/common/app_host.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/headless/headless_platform.h"

namespace corevia {

struct session_options {
  std::filesystem::path data;  // the private storage folder
  date_time now = 0;           // the local clock at launch
  unsigned long long seed = 1;
  std::optional<deployment> config;  // default: the assets' deployment.ini
  file_system* files = nullptr;      // default: the real one
  bool is_ios = false;               // what the device says it runs
  // Sleeps as the window and the page do: frames the app says are still
  // are owed, not run, and passed before the next frame that runs.
  bool sleep = false;
};

class headless_session {
 public:
  // Events are written to `events`, one line each, stamped with the frame.
  headless_session(const app_factory& make, std::ostream& events, const session_options& options);

  // Launches the app: frame 0.
  void launch();
  // Runs one frame with these presses (through the input router, as the
  // window's and the page's: the interstitial, then the prompt, then the
  // app) and the prompt answers given since the last frame.
  void frame(std::span<const press> presses = {});
  // A press or a key, routed alone; what reaches the app goes with the
  // next frame.
  routed route(const press& p);
  routed key(app_key k);
  void frames(long long n);
  void press_at(double x, double y);
  // A service event (the interstitial ready): the next frame runs.
  void wake();
  // Passes the frames owed while sleeping (before the clock is set).
  void settle();

  headless_platform& runtime() { return runtime_; }
  app_host& host() { return host_; }
  app_loop& app() { return host_.app(); }
  const app_loop& app() const { return host_.app(); }
  save_store& store() { return host_.store(); }
  long long frame_number() const { return host_.frame_number(); }

 private:
  headless_platform runtime_;
  posix_file_system own_files_;
  app_host host_;
  bool sleeping_;
};

}  // namespace corevia
