// Counts down the seconds before the interstitial, over the record page;
// then shows it and ends. Presses pass through to the page beneath.
#pragma once

#include "shell/controller.h"
#include "shell/screen_context.h"

namespace corevia {

class sponsor_countdown final : public controller {
 public:
  static constexpr std::string_view kKind = "sponsor_countdown";
  sponsor_countdown(scene_host& host, const screen_context& context)
      : controller(host), ads_(context.os.ads), pen_(context.draw) {}
  std::string_view kind() const override { return kKind; }

  void created() override;
  void timer_ran_out(int t) override;
  void drawn() override;
  bool draws_on_top() const override { return true; }

  static constexpr int kSeconds = 2;
  static constexpr int kTickFrames = 30;

 private:
  ad_service& ads_;
  pen& pen_;
  int seconds_left_ = 0;
};

}  // namespace corevia
