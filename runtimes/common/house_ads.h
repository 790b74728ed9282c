// The house ad layer of the desktop and the web runtimes: the deployment's
// own sponsor creatives from the assets (ad_banner, ad_interstitial), no ad
// network.
//
// Supports: a banner along the bottom edge (from add_banner on), one
// interstitial at a time: loaded on request, "Ready" once loaded, shown
// full-screen until the user presses it (that press is consumed). An empty
// identifier at init disables the layer (no banner, never Ready).
// Does not: draw or load pixels itself (the runtime does, and reports the
// load back), count impressions, open the sponsor's address. No SDL.
#pragma once

#include <string>

#include "platform/platform.h"
#include "runtimes/common/input_router.h"

namespace corevia {

class house_ads final : public ad_service, public interstitial_input {
 public:
  static constexpr std::string_view kBannerImage = "ad_banner";
  static constexpr std::string_view kInterstitialImage = "ad_interstitial";
  // The banner's centre and size on the canvas, below the app's last row.
  static constexpr double kBannerX = 320, kBannerY = 932;
  static constexpr double kBannerWidth = 640, kBannerHeight = 56;

  void init(std::string_view id) override;
  void add_banner(std::string_view banner_id, int kind) override;
  void load_interstitial() override;
  std::string interstitial_status() override;
  void show_interstitial() override;

  // The runtime's side.
  bool load_wanted() const { return state_ == state::loading; }
  void load_finished(bool loaded);
  bool banner_shown() const { return enabled_ && banner_; }
  bool interstitial_shown() const override { return state_ == state::showing; }
  // A press while the interstitial shows closes it; true when consumed.
  bool take_press();
  void close_interstitial() override { take_press(); }

 private:
  enum class state { none, loading, ready, showing };
  bool enabled_ = false, banner_ = false;
  state state_ = state::none;
  bool reload_after_close_ = false;
};

}  // namespace corevia
