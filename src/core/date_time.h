// Date-time values: days since 1899-12-30 00:00 in local wall-clock time,
// the fraction being the time of day. Because the count is of wall-clock
// days, adding 1 always gives the same clock time on the next calendar
// day, across daylight-saving changes too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corevia {

// A date-time: days since 1899-12-30 00:00 local wall-clock time, the
// fraction being the time of day.
using date_time = double;

struct civil_time {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  friend bool operator==(const civil_time&, const civil_time&) = default;
};

date_time to_date_time(const civil_time& t, double fraction_of_second = 0);
// The civil time of a value, to the second; values within a millisecond
// below a second count as that second, so float noise never shows.
civil_time to_civil(date_time value);

date_time add_days(date_time value, double days);

// "d/m/yyyy": day, month and year without leading zeros.
std::string date_text(date_time value);

// "YYYY-MM-DD HH:MM:SS", as the driver reads and prints clock values.
std::string timestamp_text(date_time value);
std::optional<date_time> parse_timestamp(std::string_view text);

}  // namespace corevia
