// What the three outcome screens of a training day share: the title, a
// message, continue to the records and, on the level and programme
// screens, sharing the achievement.
#pragma once

#include <string>

#include "shell/controller.h"
#include "shell/input_lock.h"

namespace corevia {

class outcome_screen : public controller {
 public:
  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;

 protected:
  outcome_screen(app& owner, bool offers_share) : controller(owner), offers_share_(offers_share) {}
  virtual std::string message() const = 0;

 private:
  const bool offers_share_;
  input_lock con;
};

}  // namespace corevia
