// The web runtime: the app in a browser page, on a <canvas>, with the
// page's browser APIs behind the platform services. The page's glue calls
// it once per animation frame and hands it the pointer, key, prompt and
// storage events; everything here is plain C++, so it runs in native
// tests too.
//
// Supports: 30 app frames a second by the page's clock, the frames owed
// after the page was hidden run when it is back (frame_clock), drawing only
// when the frame or the ad layer changed; presses in output pixels mapped
// through the letterbox (presses in the bars are dropped); keys as presses,
// both through the input router (the interstitial, the page's dialog, then
// the app);
// the prompt answers; the house ad layer (banner; the interstitial ready
// once the page has loaded its creative); reminders
// kept in reminders.txt beside the save file, shown when due while the page
// is open and at the next open; the feed post through the Web Share API,
// else the social network's web share dialog; addresses opened only when
// they are http or https. Does not: draw the prompt (the page's dialog),
// run while the page is hidden or closed, notify while it is closed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "platform/app_loop.h"
#include "platform/platform.h"
#include "runtimes/common/app_host.h"
#include "runtimes/web/frame_clock.h"
#include "runtimes/common/frame_sink.h"
#include "runtimes/common/house_ads.h"
#include "runtimes/web/web_host.h"
#include "runtimes/web/web_painter.h"
#include "runtimes/common/reminder_book.h"

namespace corevia::web {

// Whether a browser's user agent is iOS's or iPadOS's (which reports a
// Mac, told apart by its touch screen).
bool is_ios_user_agent(std::string_view user_agent, int max_touch_points);

// Only web addresses leave the page: no javascript:, data: or file:.
bool openable_address(std::string_view address);

struct web_options {
  std::string social_app_id;
  std::string user_agent;
  int max_touch_points = 0;
  std::filesystem::path data_folder = "/data";
  unsigned long long seed = 1;
  // The local date-time now; the real clock by default. Read at launch and
  // when the frame schedule moves; in between the app's clock advances
  // 1/30 s a frame, as corevia-play's does, so the same presses at the
  // same frames write the same save file.
  std::function<date_time()> local_now;
};

class web_runtime {
 public:
  // Budget of app frames run in one animation frame while catching up,
  // in milliseconds: the page stays responsive while a backlog drains.
  static constexpr double kCatchUpBudgetMs = 12;
  // The longest sleep_ms() asks for.
  static constexpr double kLongestSleepMs = 60000;

  // `images` is what the page loaded; it outlives the runtime.
  web_runtime(web_host& host, canvas_surface& surface, file_system& files,
              const image_book& images, web_options options);
  ~web_runtime();

  platform services();
  // The services, the ad layer and the page's dialog, for the app's host.
  runtime_parts parts();

  // Launches the host's app (frame 0) at the wall clock's `now_ms`
  // (Date.now()); the host outlives the runtime's use of it.
  void launch(app_host& host, double now_ms);
  // One animation frame: runs the frames due by `now_ms` (as many as fit
  // in the budget, measured by the monotonic `clock_ms`), then draws if
  // anything changed. True when it drew.
  bool tick(double now_ms, const std::function<double()>& clock_ms);

  // The output must be drawn again (a picture finished loading).
  void redraw() { dirty_ = true; }
  // Something the app shows changed outside a frame (a save stored at
  // last): the next frame runs rather than being passed.
  void wake() {
    if (hosted_) hosted_->sleep().wake();
  }
  // The canvas element's backing store changed size (pixels).
  void resize(int width, int height);
  // A press at output pixel (x, y) of the backing store.
  void press_at(double x, double y);
  // True when the key means something on the screen in front.
  bool key(app_key k);
  void answer(int id, bool confirmed, double value);

  // Milliseconds from `now_ms` until the page must call tick() again: 0
  // for the next animation frame; more while the app is still (until its
  // next change or a reminder falls due); negative: not until an event
  // (a press, a key, an answer, a picture loaded, a resize).
  double sleep_ms(double now_ms) const;

  // Frames still owed after the last tick (0 when caught up).
  long long backlog() const { return backlog_; }
  // Owed frames are being run over several animation frames: presses and
  // keys made meanwhile are dropped.
  bool catching_up() const { return backlog_ > 1; }
  const display_list& shown() const { return sink_.latest(); }
  bool interstitial_shown() const { return ads_.interstitial_shown(); }
  // The page's prefers-reduced-motion.
  void set_reduce_motion(bool reduce) { reduce_motion_ = reduce; }
  // A prompt is open on the page (shown, not yet answered).
  bool dialog_shown() const;

 private:
  struct services_impl;

  void run_one_frame();
  void show_due_reminders();

  web_host& host_;
  web_options options_;
  std::unique_ptr<services_impl> services_;
  frame_sink sink_;
  house_ads ads_;
  const image_book& images_;
  web_painter painter_;
  frame_clock clock_;
  app_host* hosted_ = nullptr;  // from the launch
  int width_ = 0, height_ = 0;
  bool dirty_ = true;
  bool reduce_motion_ = false;
  ad_overlay shown_ads_;
  std::vector<prompt_answer> answers_;
  long long backlog_ = 0;
  bool first_of_tick_ = false;
  bool pressing_ = false;  // the frame running takes presses
  long long frames_ = 0;
  // The app's clock: clock_base_ at schedule index base_index_, then 1/30 s
  // a frame.
  date_time clock_base_ = 0;
  long long base_index_ = 0, running_index_ = 0;
};

}  // namespace corevia::web
