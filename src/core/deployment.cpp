/*
 * Reads a fixed set of keys from INI text into a struct of strings, passing each value through one
 * lookup that blanks and reports those holding control characters. A refused value does not stop
 * the rest from loading.
 */
#include "core/deployment.h"

#include "core/ini_document.h"

namespace corevia {

namespace {

bool has_control(std::string_view s) {
  for (const char ch : s) {
    // As unsigned char, bytes from 0x80 up, as in UTF-8 text, are not negative and so do not count
    // as control characters.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace

deployment parse_deployment(std::string_view text, std::vector<std::string>* refused) {
  const ini_document doc = ini_document::parse(text);
  const auto get = [&](std::string_view section, std::string_view key) {
    std::string value = doc.get(section, key).value_or("");
    if (!has_control(value)) return value;
    // Only the section and key are reported; without a list, a refused value looks the same as a
    // missing one.
    if (refused) refused->push_back("[" + std::string(section) + "] " + std::string(key));
    return std::string();
  };
  deployment d;
  d.published_name = get("app", "published_name");
  d.maker = get("app", "maker");
  d.tagline = get("app", "tagline");
  d.icon_address = get("app", "icon_address");
  d.store_address = get("app", "store_address");
  d.promo_app_1 = get("menu", "promo_app_1");
  d.promo_app_2 = get("menu", "promo_app_2");
  d.promo_videos = get("menu", "promo_videos");
  d.social_page = get("menu", "social_page");
  d.moreapps = get("menu", "moreapps");
  d.ios_app_id = get("ads", "ios_app_id");
  d.ios_banner_id = get("ads", "ios_banner_id");
  d.other_app_id = get("ads", "other_app_id");
  d.other_banner_id = get("ads", "other_banner_id");
  d.social_app_id = get("social", "app_id");
  return d;
}

}  // namespace corevia
