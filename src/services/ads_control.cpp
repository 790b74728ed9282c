#include "services/ads_control.h"

#include "services/sponsor_countdown.h"
#include "shell/app.h"

namespace corevia {

void ads_control::created() {
  const deployment& d = app_.config();
  const bool ios = app_.os().system.is_ios();
  const std::string& app_id = ios ? d.ios_app_id : d.other_app_id;
  const std::string& banner_id = ios ? d.ios_banner_id : d.other_banner_id;
  if (app_id.empty()) return;
  shows_ads_ = true;
  ad_service& ads = app_.os().ads;
  ads.init(app_id);
  app_.state().bannerId = banner_id;
  ads.add_banner(app_.state().bannerId, 1);
  ads.load_interstitial();
  inter = 0;
}

void ads_control::every_frame() {
  // One countdown per scene visit, however long the status stays "Ready".
  if (shows_ads_ && inter == 0 && app_.os().ads.interstitial_status() == "Ready") {
    app_.create<sponsor_countdown>();
    inter = 1;
  }
}

}  // namespace corevia
