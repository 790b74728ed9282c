#include "runtimes/desktop/sdl/ad_painter.h"

#include "runtimes/common/house_ads.h"
#include "runtimes/desktop/sdl/painter.h"

namespace corevia::sdl {

placed_command banner_command() {
  draw_command banner{draw_command::kind::image, {}, {house_ads::kBannerImage, 0, house_ads::kBannerX, house_ads::kBannerY}};
  return {std::move(banner), {house_ads::kBannerWidth, house_ads::kBannerHeight}, {}, true, std::nullopt};
}

void draw_interstitial(painter& p) {
  // The creative carries its own "tap to close"; any press closes it.
  p.fill({0, 0, kCanvasWidth, kCanvasHeight}, {255, 255, 255, 255});
  p.draw_image(house_ads::kInterstitialImage, 0, kCanvasWidth / 2, kCanvasHeight / 2,
               {kCanvasWidth, kCanvasHeight});
}

}  // namespace corevia::sdl
