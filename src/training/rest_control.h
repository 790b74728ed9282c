// The rest between sets: counts the stage's rest down in seconds, then
// brings back the set screen; continue skips the rest.
#pragma once

#include "shell/controller.h"
#include "shell/input_lock.h"
#include "shell/screen_context.h"

namespace corevia {

// A code outside the programme still rests, the shortest rest, so the day
// goes on.
inline constexpr int kFallbackRestSeconds = 60;

class rest_control final : public controller {
 public:
  static constexpr std::string_view kKind = "rest_control";
  rest_control(scene_host& host, const screen_context& context);
  std::string_view kind() const override { return kKind; }

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;
  void actions(action_list& out) const override;

  static constexpr int kTickTimer = 0;
  static constexpr int kTickFrames = 30;

 private:
  void back_to_set();

  const global_state& state_;
  sound& audio_;
  pen& pen_;
  int seconds_left_ = 0;
  input_lock lock_{1};  // timer 0 ticks the countdown
};

}  // namespace corevia
