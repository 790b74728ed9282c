#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "core/number_spelling.h"

// Standard libraries without floating-point charconv (emscripten's libc++)
// do not define the feature macro; they take the printf/strtod spelling,
// which gives the same bytes.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define COREVIA_FLOAT_CHARCONV 1
#else
#define COREVIA_FLOAT_CHARCONV 0
#endif

namespace corevia {

std::string real_text(double value) {
  if (value == 0) value = 0;  // no "-0"
  // Whole numbers in plain decimal, digit for digit: other readers' integer
  // parsing takes "1000000", not "1e+06".
  if (std::isfinite(value) && std::floor(value) == value) return spelling::whole(value);
#if COREVIA_FLOAT_CHARCONV
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc{}) return "0";
  return std::string(buffer, end);
#else
  return spelling::shortest(value);
#endif
}

std::optional<double> parse_real(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Only decimal spellings: from_chars would also take "nan" and "inf".
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+';
    if (!ok) return std::nullopt;
  }
#if COREVIA_FLOAT_CHARCONV
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
#else
  const std::optional<double> read = spelling::read(text);
  if (!read) return std::nullopt;
  double value = *read;
#endif
  if (value == 0) value = 0;
  return value;
}

std::string whole_text(double value) {
  if (!std::isfinite(value)) return "0";
  const double rounded = std::round(value);
  if (std::fabs(rounded) < 9.0e15) return std::to_string(static_cast<long long>(rounded));
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
  return buffer;
}

}  // namespace corevia
