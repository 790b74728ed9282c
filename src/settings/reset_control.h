// Asks before resetting everything: confirming deletes the save file and
// restarts the app as a fresh install; the main menu button restarts it
// with the file kept.
#pragma once

#include <array>

#include "shell/controller.h"
#include "shell/press_zone.h"
#include "shell/input_lock.h"
#include "shell/screen_context.h"

namespace corevia {

class reset_control final : public controller {
 public:
  static constexpr std::string_view kKind = "reset_control";
  reset_control(scene_host& host, const screen_context& context)
      : controller(host), state_(context.state), store_(context.store), clock_(context.os.clock), pen_(context.draw) {}
  std::string_view kind() const override { return kKind; }

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;
  void actions(action_list& out) const override;

 private:
  static const std::array<zone_action<reset_control>, 2>& zones();
  void reset_everything();
  void main_menu();

  global_state& state_;
  save_store& store_;
  clock_source& clock_;
  pen& pen_;
  input_lock lock_;
};

}  // namespace corevia
