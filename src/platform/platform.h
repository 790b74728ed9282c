// The runtime under the app: everything a screen may ask of the device.
//
// App logic talks to these interfaces only; no platform type crosses them.
// Each runtime implements them: the headless one (runtimes/headless: tests,
// corevia-play), the desktop's (runtimes/desktop/sdl: the window) and the
// web's (runtimes/web: the browser page).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "platform/display_list.h"

namespace corevia {

// What the user did with an integer prompt. `status` is positive when the
// user confirmed; the value is then the number entered.
struct prompt_answer {
  int id = 0;
  int status = 0;
  double value = 0;
};

// The payload of a feed post: text keys and values, in order.
using feed_payload = std::vector<std::pair<std::string, std::string>>;

// A press, in canvas units, as the runtime reports it.
struct press {
  double x = 0;
  double y = 0;
};

class clock_source {
 public:
  virtual ~clock_source() = default;
  // The current local date-time.
  virtual date_time now() = 0;
};

class random_source {
 public:
  virtual ~random_source() = default;
  // A uniform choice of an index in [0, count); count is at least 1.
  virtual std::size_t pick(std::size_t count) = 0;
};

// Draws a whole frame. The app hands over the full list every frame; a
// backend may skip rendering when it equals the one on screen.
class screen {
 public:
  virtual ~screen() = default;
  virtual void present(const display_list& frame) = 0;
};

// Moments the user should notice without looking at the screen.
enum class sound_cue { rest_end };

class sound {
 public:
  virtual ~sound() = default;
  // Plays the click without waiting for it to finish.
  virtual void click() = 0;
  // Marks a moment: a sound of its own, and whatever the device does to
  // reach a user who is not looking (the runtime decides).
  virtual void cue(sound_cue what) = 0;
};

// The asynchronous integer prompt. show() returns the request identifier at
// once; the runtime hands the answer to the app with a later frame.
class prompt_service {
 public:
  virtual ~prompt_service() = default;
  virtual int show(std::string_view text, int default_value) = 0;
};

// Things the operating system does for the app.
class system_services {
 public:
  virtual ~system_services() = default;
  // The device must not dim or lock the screen from now until the process ends.
  virtual void keep_awake() = 0;
  // Opens a web or app-store address outside the app. The address is passed
  // as it is: it is never handed to a shell.
  virtual void open_address(std::string_view address) = 0;
  virtual bool is_ios() = 0;
  // The user asked the system for less motion: animations hold still.
  virtual bool reduce_motion() { return false; }
};

class notifications {
 public:
  virtual ~notifications() = default;
  virtual void schedule(date_time fire_time, std::string_view title,
                        std::string_view message, std::string_view data) = 0;
};

// The social network's feed dialog.
class feed_dialog {
 public:
  virtual ~feed_dialog() = default;
  virtual void init() = 0;
  virtual void open(std::string_view kind, const feed_payload& payload, int options) = 0;
};

// The advertising service: a banner and one interstitial.
class ad_service {
 public:
  virtual ~ad_service() = default;
  virtual void init(std::string_view id) = 0;
  virtual void add_banner(std::string_view banner_id, int kind) = 0;
  virtual void load_interstitial() = 0;
  // "Ready" once an interstitial is loaded and can be shown.
  virtual std::string interstitial_status() = 0;
  virtual void show_interstitial() = 0;
};

// Hooks that let a driver watch the app's life; the app never depends on them.
class lifecycle_observer {
 public:
  virtual ~lifecycle_observer() = default;
  virtual void scene_entered(std::string_view /*scene*/) {}
  virtual void restarted() {}
};

// The set of services one runtime provides. Every reference outlives the app.
struct platform {
  clock_source& clock;
  random_source& random;
  screen& display;
  sound& audio;
  prompt_service& prompt;
  system_services& system;
  notifications& notify;
  feed_dialog& feed;
  ad_service& ads;
  lifecycle_observer& observer;
};

}  // namespace corevia
