// The rest between sets: counts the stage's rest down in seconds, then
// brings back the set screen; continue skips the rest.
#pragma once

#include "shell/controller.h"
#include "shell/input_lock.h"

namespace corevia {

// A code outside the programme still rests, the shortest rest, so the day
// goes on.
inline constexpr int kFallbackRestSeconds = 60;

class rest_control final : public controller {
 public:
  using controller::controller;
  std::string_view kind() const override { return "rest_control"; }

  void created() override;
  void timer_ran_out(int t) override;
  void pressed(double x, double y) override;
  void drawn() override;

  static constexpr int kTickFrames = 30;

 private:
  void back_to_set();

  int timer = 0;  // whole seconds of rest left
  input_lock con;
};

}  // namespace corevia
