#include "core/number_spelling.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace corevia::spelling {

namespace {

// `digits` significant digits (no point, no trailing zeros kept by the
// caller) times 10^exponent for the first digit: d.ddd x 10^exponent.
struct decimal {
  std::string digits;
  int exponent = 0;
};

// The decimal of `value` rounded to `precision` significant digits, as
// printf's %e rounds: to nearest, exactly.
decimal rounded(double value, int precision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
  decimal d;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  if (*p == 'e') d.exponent = std::atoi(p + 1);
  return d;
}

std::string scientific(const decimal& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out.append(1, '.').append(d.digits, 1);
  const int e = d.exponent;
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  return out + tail;
}

// Fixed notation of `magnitude` whose shortest digits are `d`. A whole
// number is spelled exactly, digit for digit, as charconv does: past 2^53
// that is more digits than the shortest ones, but as many characters.
std::string fixed(const decimal& d, double magnitude) {
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (e >= n - 1) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    return buffer;
  }
  if (e >= 0) return d.digits.substr(0, e + 1) + '.' + d.digits.substr(e + 1);
  return "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d.digits;
}

double value_of(const decimal& d) {
  return std::strtod(scientific(d).c_str(), nullptr);
}

// The next decimal of the same length one unit of its last digit away from
// zero (up) or towards it (down); empty digits when it has none.
decimal step(decimal d, bool up) {
  std::string& s = d.digits;
  int i = static_cast<int>(s.size()) - 1;
  if (up) {
    while (i >= 0 && s[i] == '9') s[i--] = '0';
    if (i < 0) {
      s.insert(s.begin(), '1');
      s.pop_back();
      ++d.exponent;
    } else {
      ++s[i];
    }
  } else {
    while (i >= 0 && s[i] == '0') s[i--] = '9';
    if (i < 0) return {};
    --s[i];
    if (s[0] == '0') {
      if (s.size() == 1) return {};
      s.erase(s.begin());
      s.push_back('9');
      --d.exponent;
    }
  }
  return d;
}

void trim(decimal& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

}  // namespace

std::string shortest(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  decimal best;
  for (int precision = 1; precision <= 17; ++precision) {
    decimal d = rounded(magnitude, precision);
    if (value_of(d) == magnitude) {
      best = d;
      break;
    }
    // At a power of two the interval that reads back is wider on one side:
    // the nearest decimal may miss it while its neighbour across the value
    // still lands.
    const decimal other = step(d, value_of(d) < magnitude);
    if (!other.digits.empty() && value_of(other) == magnitude) {
      best = other;
      break;
    }
  }
  if (best.digits.empty()) best = rounded(magnitude, 17);
  trim(best);
  const std::string f = fixed(best, magnitude), s = scientific(best);
  return (negative ? "-" : "") + (f.size() <= s.size() ? f : s);
}

std::string whole(double value) {
  // A whole number below 2^53 (a count, a total): its digits, as "%.0f"
  // gives them, without printf's arbitrary-precision work.
  if (value != 0 && std::fabs(value) < 9007199254740992.0) {
    const auto n = static_cast<long long>(value);
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    if (static_cast<double>(n) == value && ec == std::errc{}) return std::string(digits, end);
  }
  char buffer[400];  // the largest double has 309 digits
  std::snprintf(buffer, sizeof buffer, "%.0f", value);
  return buffer;
}

std::optional<double> read(std::string_view text) {
  // Only what from_chars takes: an optional minus, digits with at most one
  // point, and an exponent with digits; no space, plus, hex, inf or nan.
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  std::size_t mantissa = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (text[i] >= '0' && text[i] <= '9') ++mantissa;
    else if (text[i] == '.' && !point) point = true;
    else break;
  }
  if (mantissa == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t start = j;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
    if (j > start) i = j;
  }
  if (i != n) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  // from_chars reports the values past double's range, either way.
  if (std::isinf(value)) return std::nullopt;
  if (errno == ERANGE && value == 0) return std::nullopt;
  return value;
}

}  // namespace corevia::spelling
