// The training overview, first screen of scene `training`: loads the
// user's state, asks the fitness test on first use, shows the level, the
// stage's progress and today's three sets, and starts the day.
#pragma once

#include <array>

#include <optional>
#include <string_view>

#include "shell/controller.h"
#include "shell/press_zone.h"
#include "shell/screen_context.h"

namespace corevia {

// The fitness-test prompt, shown while Firsttime is 1.
inline constexpr std::string_view kFitnessTestText =
    "To determine how fit you are before you start the exercises, please do as many sit ups as "
    "you can until you feel exhausted. \r\n\r\nTotal sit ups completed:";
inline constexpr int kFitnessTestDefault = 10;

// The starting code for a fitness-test result n: up to 10 Easy, up to 20
// Normal, above that Hard, all at level 1, stage 1.
int placement_for(double n);

class training_control final : public controller {
 public:
  static constexpr std::string_view kKind = "training_control";
  training_control(scene_host& host, const screen_context& context);
  std::string_view kind() const override { return kKind; }

  void created() override;
  void every_frame() override;
  void pressed(double x, double y) override;
  void dialog_answered(const prompt_answer& answer) override;
  void drawn() override;
  void actions(action_list& out) const override;

 private:
  static const std::array<zone_action<training_control>, 2>& zones();
  void start_today();
  void main_menu();

  global_state& state_;
  save_store& store_;
  prompt_service& prompt_;
  pen& pen_;
  std::optional<int> prompt_id_;
};

}  // namespace corevia
