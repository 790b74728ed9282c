#include "platform/sdl/ad_painter.h"

#include "platform/sdl/ad_layer.h"
#include "platform/sdl/painter.h"

namespace corevia::sdl {

placed_command banner_command() {
  draw_command banner{draw_command::kind::image, {}, {ad_layer::kBannerImage, 0, ad_layer::kBannerX, ad_layer::kBannerY}};
  return {std::move(banner), {ad_layer::kBannerWidth, ad_layer::kBannerHeight}, {}, true, std::nullopt};
}

void draw_interstitial(painter& p) {
  // The creative carries its own "tap to close"; any press closes it.
  p.fill({0, 0, kCanvasWidth, kCanvasHeight}, {255, 255, 255, 255});
  p.draw_image(ad_layer::kInterstitialImage, 0, kCanvasWidth / 2, kCanvasHeight / 2,
               {kCanvasWidth, kCanvasHeight});
}

}  // namespace corevia::sdl
