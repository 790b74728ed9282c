/*
 * Checks the address of Facebook's feed dialog by taking it apart again: the query is split at
 * '&', each piece at '=', and both halves are decoded and compared with the payload that went in.
 * Splitting before decoding works only because separators inside values are escaped. The other
 * cases pin the escaping byte by byte and the address of a payload that has no link.
 */
#include "runtimes/common/feed_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corevia {
namespace {

// Undoes percent escapes only: a '+' stays a '+', so a space sent as '+' would fail the
// comparison. A '%' without two characters after it is copied as it stands, and std::stoi throws
// if the first of the two is no hex digit.
std::string decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Empty parts are kept, so "a&&b" gives three. For the last part `at` is npos, and substr cuts the
// oversized length down to what is left.
std::vector<std::string> split(std::string_view s, char c) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = s.find(c, from);
    parts.emplace_back(s.substr(from, at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

TEST(FeedAddress, EveryValueSurvivesIntact) {
  // The values hold the query's own separators, a line break and UTF-8 bytes. The caption's
  // literal is broken before the "e" because \x9F would otherwise take it in as another hex digit.
  const feed_payload payload{
      {"message", "I did 40 sit-ups & more #fit? 100% = win + joy"},
      {"picture", "https://example.com/i.png?a=1&b=2"},
      {"link", "https://example.com/store/corevia#top"},
      {"name", "Corevia\r\nSit-Up Coach"},
      {"caption", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x9C\x93"},
      {"description", "a/b;c,d:e@f!g*h'i(j)k[l]m$"},
  };
  const std::string address = feed_dialog_address("app&id=1", payload);

  const std::string prefix = "https://www.facebook.com/dialog/feed?";
  ASSERT_EQ(address.rfind(prefix, 0), 0u);
  const std::string query = address.substr(prefix.size());
  // Only unreserved characters, '%', '&' and '=' remain in the query.
  for (const char c : query)
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~%&=").find(c) != std::string_view::npos)
        << "stray '" << c << "'";

  const std::vector<std::string> params = split(query, '&');
  ASSERT_EQ(params.size(), 2 + payload.size() + 1);  // app_id, display, payload, redirect_uri
  std::vector<std::pair<std::string, std::string>> got;
  for (const std::string& p : params) {
    // One '=' left unescaped in a name or value would give a third part here.
    const std::vector<std::string> kv = split(p, '=');
    ASSERT_EQ(kv.size(), 2u) << p;
    got.emplace_back(decode(kv[0]), decode(kv[1]));
  }
  EXPECT_EQ(got[0], std::make_pair(std::string("app_id"), std::string("app&id=1")));
  EXPECT_EQ(got[1], std::make_pair(std::string("display"), std::string("page")));
  for (std::size_t i = 0; i < payload.size(); ++i) EXPECT_EQ(got[2 + i], payload[i]);
  EXPECT_EQ(got.back(), std::make_pair(std::string("redirect_uri"), payload[2].second));
}

TEST(FeedAddress, PercentEncodingIsRfc3986) {
  EXPECT_EQ(percent_encode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(percent_encode(" +&=#?%/"), "%20%2B%26%3D%23%3F%25%2F");
  EXPECT_EQ(percent_encode("\xC3\xB6\xE2\x9C\x93"), "%C3%B6%E2%9C%93");  // uppercase hex
  // The length is given because a plain literal would end at its zero byte and encode nothing.
  EXPECT_EQ(percent_encode(std::string_view("\0\n", 2)), "%00%0A");
}

TEST(FeedAddress, NoLinkNoRedirect) {
  const std::string a = feed_dialog_address("42", {{"message", "hi"}});
  EXPECT_EQ(a, "https://www.facebook.com/dialog/feed?app_id=42&display=page&message=hi");
}

}  // namespace
}  // namespace corevia
