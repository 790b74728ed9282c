/*
 * Checks web addresses and builds the share dialog's address, passing the app id and each payload
 * key and value through percent_encode so that the separators stay its own.
 */
#include "runtimes/common/feed_address.h"

#include <cctype>

namespace corevia {

bool http_address(std::string_view address) {
  const auto starts = [&](std::string_view scheme) {
    if (address.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    return true;
  };
  return starts("https://") || starts("http://");
}

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three characters per byte is the worst case, so appending never reallocates.
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                            (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' ||
                            b == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // High four bits, then low four: '/' is 0x2F and becomes %2F.
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

std::string feed_dialog_address(std::string_view app_id, const feed_payload& payload) {
  std::string address = "https://www.facebook.com/dialog/feed?app_id=";
  address += percent_encode(app_id);
  address += "&display=page";
  const std::string* link = nullptr;
  for (const auto& [key, value] : payload) {
    address += '&';
    address += percent_encode(key);
    address += '=';
    address += percent_encode(value);
    // If several entries are named link, the last one gives the redirect.
    if (key == "link") link = &value;
  }
  if (link) {
    address += "&redirect_uri=";
    address += percent_encode(*link);
  }
  return address;
}

}  // namespace corevia
