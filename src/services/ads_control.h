// The record scene's advertising: sets up the banner and loads one
// interstitial as the scene opens, and starts the sponsor countdown once
// the interstitial is ready. It draws nothing and takes no presses.
#pragma once

#include "shell/controller.h"
#include "shell/screen_context.h"

namespace corevia {

class ads_control final : public controller {
 public:
  static constexpr std::string_view kKind = "ads_control";
  ads_control(scene_host& host, const screen_context& context)
      : controller(host), state_(context.state), ads_(context.os.ads), system_(context.os.system), ids_(context.config) {}
  std::string_view kind() const override { return kKind; }

  void created() override;
  void every_frame() override;

 private:
  global_state& state_;
  ad_service& ads_;
  system_services& system_;
  const deployment& ids_;
  bool shows_ads_ = false;          // false when the deployment has no ad identifiers
  bool countdown_started_ = false;  // one countdown per ads controller
};

}  // namespace corevia
