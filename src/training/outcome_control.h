// The screens that end a training day: the day is done, a level is done,
// or the whole programme is. Each shows the title and its message, leads
// on to the records, and the level and programme screens share the
// achievement. One class; the table of the three in outcome_control.cpp.
#pragma once

#include <string>

#include "shell/controller.h"
#include "shell/input_lock.h"
#include "shell/screen_context.h"
#include "training/transition.h"

namespace corevia {

class outcome_control final : public controller {
 public:
  outcome_control(scene_host& host, const screen_context& context, day_outcome outcome);
  // day_done_control, level_done_control or program_done_control.
  std::string_view kind() const override;

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;
  void actions(action_list& out) const override;

  struct outcome_row;  // a row of the table

 private:
  std::string message() const;

  const outcome_row& screen_;
  const global_state& state_;
  const save_store& store_;
  pen& pen_;
  input_lock lock_;
};

}  // namespace corevia
