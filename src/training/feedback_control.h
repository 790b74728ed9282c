// The end of a training day: logs the day, sets the next training day and
// schedules the reminder as soon as it appears, then asks how taxing the
// day was and moves the progress code by the answer.
#pragma once

#include <string>

#include "shell/controller.h"
#include "shell/input_lock.h"
#include "training/transition.h"

namespace corevia {

class feedback_control final : public controller {
 public:
  using controller::controller;
  std::string_view kind() const override { return "feedback_control"; }

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;

 private:
  void answer(feedback_answer given);

  input_lock con;
  std::string date;  // the day's date text
};

}  // namespace corevia
