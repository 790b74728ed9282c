// Values that belong to a deployment rather than to the app's logic: the
// addresses the main menu opens, the texts of a feed post, the advertising
// and social identifiers. They come from one file shipped with the assets,
// deployment.ini; nothing else about the app is configurable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corevia {

struct deployment {
  // [app]: the feed post's fixed texts.
  std::string published_name, maker, tagline, icon_address, store_address;
  // [menu]: the addresses of the main menu's buttons.
  std::string promo_app_1, promo_app_2, promo_videos, social_page, moreapps;
  // [ads]: one pair for iOS, one for every other system.
  std::string ios_app_id, ios_banner_id, other_app_id, other_banner_id;
  // [social]
  std::string social_app_id;
};

// The values of a deployment file's text; a missing key leaves its value
// empty. A value holding a control character (a line break, a tab, ...)
// would change what an address or an identifier does where it is used: it
// is refused, left empty, and named in `refused` as "[section] key".
deployment parse_deployment(std::string_view text, std::vector<std::string>* refused = nullptr);

}  // namespace corevia
