/*
 * Converts between calendar fields and a double counting days from 1899-12-30, and builds the text
 * forms on that. Both directions pass through whole days from 1970-01-01, shifted by one fixed
 * offset. Formatting goes through to_civil, which first brings its input into range; parsing
 * checks its fields itself, because to_date_time checks nothing.
 */
#include "core/date_time.h"

#include <cmath>
#include <cstdio>

namespace corevia {

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's method).
long long days_from_civil(long long y, unsigned m, unsigned d) {
  // Years start in March here, so the leap day falls last and January and February belong to the
  // year before: 2000-03-01 gives era 5, yoe 0 and doy 0, hence 5 * 146097 - 719468 = 11017.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

constexpr long long kEpochOffset = 25569;  // 1899-12-30 to 1970-01-01
constexpr double kSecondsPerDay = 86400;

}  // namespace

date_time to_date_time(const civil_time& t, double fraction_of_second) {
  const long long days = days_from_civil(t.year, static_cast<unsigned>(t.month),
                                         static_cast<unsigned>(t.day)) + kEpochOffset;
  const double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + fraction_of_second;
  // The fraction is added to negative day counts too: 1899-12-29 18:00 is -1 + 0.75 = -0.25, which
  // the floor in to_civil takes back to day -1.
  return static_cast<double>(days) + seconds / kSecondsPerDay;
}

civil_time to_civil(date_time value) {
  // NaN and infinities become day 0, 1899-12-30; fmin alone would turn a NaN into the upper limit.
  if (!std::isfinite(value)) value = 0;
  // Clamp to years 1..9999 so any stored junk still has a date.
  value = std::fmax(-693593.0, std::fmin(value, 2958465.999));
  // The date is the day the value lies in; the time rounds to the nearest
  // millisecond within that day (float noise never shows), but never up
  // past its midnight into the next day.
  const double day = std::floor(value);
  long long ms = static_cast<long long>(std::floor((value - day) * kSecondsPerDay * 1000 + 0.5));
  if (ms >= 86400000) ms = 86399999;
  const long long days = static_cast<long long>(day);
  // Milliseconds are cut, not rounded: 59.9996 s is already 60000 ms and counts as the full
  // minute, while 59.9 s stays at second 59.
  const long long rest = ms / 1000;
  civil_time t;
  civil_from_days(days - kEpochOffset, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

date_time add_days(date_time value, double days) { return value + days; }

std::string date_text(date_time value) {
  const civil_time t = to_civil(value);
  return std::to_string(t.day) + "/" + std::to_string(t.month) + "/" + std::to_string(t.year);
}

std::string timestamp_text(date_time value) {
  const civil_time t = to_civil(value);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return buffer;
}

std::optional<date_time> parse_timestamp(std::string_view text) {
  civil_time t;
  char tail = 0;
  const std::string s(text);
  // The trailing %c must find nothing: a leftover character makes the count 7 and the text is
  // refused.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &tail) != 6)
    return std::nullopt;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] ||
      t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
    return std::nullopt;
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  // kDays lets February 29 through, so common years are ruled out here: 1900 fails, 2000 passes.
  if (t.month == 2 && t.day == 29 && !leap) return std::nullopt;
  return to_date_time(t);
}

}  // namespace corevia
