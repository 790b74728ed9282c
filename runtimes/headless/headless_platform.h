// The headless runtime: every platform service, with no window, sound or
// network. It is a real backend, not a mock: it records the frame drawn
// and reports each event as a line "<frame> <event>", which is what tests
// and corevia-play assert on.
//
// Supports: drawing (recorded), click, prompt (answered by the driver),
// clock (set by the driver, 1/30 s per frame), seeded random, open-address,
// keep-awake, notifications, feed dialog and ads (all reported as events).
// Does not: render pixels (see frame_shooter), play sound, open anything.
#pragma once

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/prompt_view.h"
#include "runtimes/common/input_router.h"

namespace corevia {

class headless_platform final : public clock_source,
                                public random_source,
                                public screen,
                                public sound,
                                public prompt_service,
                                public system_services,
                                public notifications,
                                public feed_dialog,
                                public ad_service,
                                public lifecycle_observer,
                                public interstitial_input,
                                public dialog_input {
 public:
  headless_platform(std::ostream& events, date_time start, unsigned long long seed, bool ios = false);

  platform services();

  // The frame the app is in; events are stamped with it.
  void set_frame(long long frame) { frame_ = frame; }
  // Sets the local clock to `t` at the current frame.
  void set_clock(date_time t);

  // Answers the pending prompt (if any); the answer goes to the app with
  // the next frame.
  void answer_prompt(bool confirmed, double value);
  // The answers given since the last call, oldest first.
  std::vector<prompt_answer> take_answers();
  std::optional<prompt_view> pending_prompt() const;
  void set_ad_ready() { ad_status_ = "Ready"; }

  // As the input router sees the layers: the interstitial shows from the
  // `ad show` of a ready one until a press; the prompt is the dialog, and
  // takes the presses and keys while it is pending (the driver answers it).
  bool interstitial_shown() const override { return interstitial_shown_; }
  void close_interstitial() override { interstitial_shown_ = false; }
  bool dialog_shown() const override { return prompt_.has_value(); }
  bool dialog_press(double, double) override { return false; }
  void dialog_key(const entry_press&) override {}

  const display_list& last_frame() const { return last_frame_; }

  date_time now() override;
  std::size_t pick(std::size_t count) override;
  void present(const display_list& frame) override { last_frame_ = frame; }
  void click() override;
  void cue(sound_cue what) override;
  int show(std::string_view text, int default_value) override;
  void keep_awake() override;
  void open_address(std::string_view address) override;
  bool is_ios() override { return ios_; }
  bool reduce_motion() override { return reduce_motion_; }
  // The system's setting for less motion, as a test sets it.
  void set_reduce_motion(bool reduce) { reduce_motion_ = reduce; }
  void schedule(date_time fire_time, std::string_view title, std::string_view message,
                std::string_view data) override;
  void init() override {}
  void open(std::string_view kind, const feed_payload& payload, int options) override;
  void init(std::string_view id) override;
  void add_banner(std::string_view banner_id, int kind) override;
  void load_interstitial() override;
  std::string interstitial_status() override { return ad_status_; }
  void show_interstitial() override;
  void scene_entered(std::string_view scene) override;
  void restarted() override;

 private:
  std::ostream& event();

  std::ostream& out_;
  long long frame_ = 0;
  date_time clock_base_;
  long long clock_frame_ = 0;
  std::mt19937_64 random_;
  display_list last_frame_;
  int next_prompt_id_ = 0;
  struct pending {
    int id;
    std::string text;
    int default_value;
  };
  std::optional<pending> prompt_;
  std::vector<prompt_answer> answers_;
  std::string ad_status_ = "Not ready";
  bool interstitial_shown_ = false;
  bool ios_;
  bool reduce_motion_ = false;
};

}  // namespace corevia
