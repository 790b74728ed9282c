// The settings screen: sets the difficulty and the level of the progress
// code by hand, or leads to resetting everything.
#pragma once

#include "shell/controller.h"
#include "shell/screen_context.h"

namespace corevia {

class setting_control final : public controller {
 public:
  static constexpr std::string_view kKind = "setting_control";
  setting_control(scene_host& host, const screen_context& context)
      : controller(host), state_(context.state), store_(context.store), pen_(context.draw) {}
  std::string_view kind() const override { return kKind; }

  void created() override;
  void pressed(double x, double y) override;
  void drawn() override;
  void actions(action_list& out) const override;

  // Which digit of the code a button sets.
  enum class digit { difficulty, level };

 private:
  void set_digit(digit which, int value);

  global_state& state_;
  save_store& store_;
  pen& pen_;
};

}  // namespace corevia
