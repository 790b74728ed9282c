// The set screen: shows how many sit-ups the current set asks for and
// waits for the user to report it done. Each finished set is added to the
// saved Total at once.
#pragma once

#include "shell/controller.h"
#include "shell/input_lock.h"
#include "shell/screen_context.h"

namespace corevia {

class set_control final : public controller {
 public:
  static constexpr std::string_view kKind = "set_control";
  set_control(scene_host& host, const screen_context& context);
  std::string_view kind() const override { return kKind; }

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;
  void actions(action_list& out) const override;

 private:
  void finish_set();
  void add_to_total(double count);

  global_state& state_;
  save_store& store_;
  pen& pen_;
  input_lock lock_;       // presses are ignored until it opens
  bool finished_ = false;  // one press finishes one set only
};

}  // namespace corevia
