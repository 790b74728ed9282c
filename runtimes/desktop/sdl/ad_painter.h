// The ad layer's house creatives on the painter: the banner along the
// bottom edge is a command of the picture (so the picture diff treats it
// like the app's own), the interstitial covers the whole canvas.
//
// Supports: the ad_banner and ad_interstitial images at house_ads's places.
// Does not: decide when either shows (house_ads does), count impressions.
#pragma once

#include "runtimes/common/picture_diff.h"

namespace corevia::sdl {

class painter;

placed_command banner_command();
void draw_interstitial(painter& p);

}  // namespace corevia::sdl
