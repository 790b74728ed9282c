// An illustrated tutorial for the exercise of a set: pages of a heading and
// a picture, stepped through with continue; done returns at once.
#pragma once

#include <span>
#include <string_view>

#include "shell/controller.h"
#include "shell/input_lock.h"
#include "shell/screen_context.h"

namespace corevia {

struct tutorial_page {
  std::string_view heading;
  std::string_view picture;
};

struct tutorial {
  std::string_view title;
  std::span<const tutorial_page> pages;
};

// Tutorial n (1 to 3) is the one of set n; any other number shows tutorial 1.
const tutorial& tutorial_for(int number);

class tutorial_control final : public controller {
 public:
  static constexpr std::string_view kKind = "tutorial_control";
  tutorial_control(scene_host& host, const screen_context& context, int number)
      : controller(host), pen_(context.draw), tutorial_(tutorial_for(number)) {}
  std::string_view kind() const override { return kKind; }

  void created() override;
  void timer_ran_out(int timer) override;
  void pressed(double x, double y) override;
  void drawn() override;
  void actions(action_list& out) const override;

 private:
  void back_to_set();

  pen& pen_;
  const tutorial& tutorial_;
  int page_ = 1;
  input_lock lock_;
};

}  // namespace corevia
