// The set screen: shows how many sit-ups the current set asks for and
// waits for the user to report it done. Each finished set is added to the
// saved Total at once.
#pragma once

#include "shell/controller.h"
#include "shell/input_lock.h"

namespace corevia {

class set_control final : public controller {
 public:
  using controller::controller;
  std::string_view kind() const override { return "set_control"; }

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;

 private:
  void add_to_total(double count);

  input_lock Done;       // presses are ignored until it opens
  bool checked = false;  // one press finishes one set only
};

}  // namespace corevia
