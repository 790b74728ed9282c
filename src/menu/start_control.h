// The main menu, first screen of scene `start`: training, records and
// settings, and the maker's pages outside the app.
#pragma once

#include <array>

#include "shell/controller.h"
#include "shell/input_lock.h"
#include "shell/press_zone.h"
#include "shell/screen_context.h"

namespace corevia {

class start_control final : public controller {
 public:
  static constexpr std::string_view kKind = "start_control";
  start_control(scene_host& host, const screen_context& context);
  std::string_view kind() const override { return kKind; }

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void every_frame() override { ++ticks_; }
  // The icon's next picture.
  std::optional<long long> frames_until_change() const override {
    if (system_.reduce_motion()) return std::nullopt;
    return kTicksPerIconFrame - ticks_ % kTicksPerIconFrame;
  }
  void frames_passed(long long n) override { ticks_ += n; }
  void drawn() override;
  void actions(action_list& out) const override;

  // The icon plays its frames at a steady rate.
  static constexpr int kIconFrames = 8;
  static constexpr int kTicksPerIconFrame = 4;

 private:
  static const std::array<zone_action<start_control>, 8>& zones();
  void open_training();
  void open_promo_app_1();
  void open_promo_app_2();
  void open_promo_videos();
  void open_record();
  void open_social_page();
  void open_moreapps();
  void open_setting();

  global_state& state_;
  save_store& store_;
  clock_source& clock_;
  system_services& system_;
  const deployment& addresses_;
  pen& pen_;
  input_lock lock_;
  long long ticks_ = 0;
};

}  // namespace corevia
