// The end of a training day: logs the day, sets the next training day and
// schedules the reminder as soon as it appears, then asks how taxing the
// day was and moves the progress code by the answer.
#pragma once

#include <string>

#include "shell/controller.h"
#include "shell/input_lock.h"
#include "shell/screen_context.h"
#include "training/transition.h"

namespace corevia {

class feedback_control final : public controller {
 public:
  static constexpr std::string_view kKind = "feedback_control";
  feedback_control(scene_host& host, const screen_context& context);
  std::string_view kind() const override { return kKind; }

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;
  void actions(action_list& out) const override;

 private:
  void answer(feedback_answer given);

  global_state& state_;
  save_store& store_;
  const platform& os_;  // the clock, and the reminder's services
  pen& pen_;
  input_lock lock_;
};

}  // namespace corevia
