/*
 * Sets up the ads when the scene opens, with identifiers chosen by platform, then checks each
 * frame for a ready interstitial and starts one countdown for it.
 */
#include "services/ads_control.h"

#include "services/sponsor_countdown.h"
#include "shell/scene_host.h"

namespace corevia {

void ads_control::created() {
  const bool ios = system_.is_ios();
  const std::string& app_id = ios ? ids_.ios_app_id : ids_.other_app_id;
  const std::string& banner_id = ios ? ids_.ios_banner_id : ids_.other_banner_id;
  // Without an app identifier shows_ads_ stays false, so every_frame does nothing either.
  if (app_id.empty()) return;
  shows_ads_ = true;
  ads_.init(app_id);
  state_.bannerId = banner_id;
  ads_.add_banner(state_.bannerId, 1);
  ads_.load_interstitial();
  countdown_started_ = false;
}

void ads_control::every_frame() {
  // One countdown per scene visit, however long the status stays "Ready".
  if (shows_ads_ && !countdown_started_ && ads_.interstitial_status() == "Ready") {
    host_.create<sponsor_countdown>();
    countdown_started_ = true;
  }
}

}  // namespace corevia
