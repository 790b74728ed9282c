// Asks before resetting everything: confirming deletes the save file and
// restarts the app as a fresh install; the main menu button restarts it
// with the file kept.
#pragma once

#include "shell/controller.h"
#include "shell/input_lock.h"

namespace corevia {

class reset_control final : public controller {
 public:
  static constexpr std::string_view kKind = "reset_control";
  using controller::controller;
  std::string_view kind() const override { return kKind; }

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;

 private:
  void reset_everything();
  void main_menu();

  input_lock lock_;
};

}  // namespace corevia
