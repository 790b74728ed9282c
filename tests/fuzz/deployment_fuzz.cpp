// Arbitrary bytes as deployment.ini: read without a crash, and no value
// that reaches an address or an identifier holds a control character.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/deployment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> refused;
  const corevia::deployment d = corevia::parse_deployment(text, &refused);
  for (const std::string* v :
       {&d.published_name, &d.maker, &d.tagline, &d.icon_address, &d.store_address, &d.promo_app_1,
        &d.promo_app_2, &d.promo_videos, &d.social_page, &d.moreapps, &d.ios_app_id, &d.ios_banner_id,
        &d.other_app_id, &d.other_banner_id, &d.social_app_id})
    for (const char c : *v)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        std::fprintf(stderr, "deployment_fuzz: a control character in a value\n");
        std::abort();
      }
  return 0;
}
