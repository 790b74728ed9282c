// The record scene's advertising: sets up the banner and loads one
// interstitial as the scene opens, and starts the sponsor countdown once
// the interstitial is ready. It draws nothing and takes no presses.
#pragma once

#include "shell/controller.h"

namespace corevia {

class ads_control final : public controller {
 public:
  static constexpr std::string_view kKind = "ads_control";
  using controller::controller;
  std::string_view kind() const override { return kKind; }

  void created() override;
  void every_frame() override;

 private:
  bool shows_ads_ = false;  // false when the deployment has no ad identifiers
  int inter = 0;            // 1 once the countdown has started
};

}  // namespace corevia
