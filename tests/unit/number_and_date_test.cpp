/*
 * Checks number text and day-count date-times against fixed expected values. Numbers go out
 * through real_text and come back through parse_real, while whole_text is only checked one way.
 * Calendar times become a double in which a day is 1 and the time of day is the fraction, and that
 * double feeds date_text, timestamp_text and to_civil. The closing tests press on the instants
 * around midnight, the last one by switching the process's TZ and putting it back afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <limits>

#include "core/date_time.h"
#include "core/number_text.h"
#include "runtimes/common/posix/system_clock.h"

namespace corevia {
namespace {

TEST(RealText, ReadsBackExactlyAndWholeNumbersHaveNoFraction) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold: the literal is already
  // 9007199254740992 before real_text sees it. Negative zero loses its sign in the text.
  const struct {
    double value;
    const char* text;
  } cases[] = {{111, "111"}, {0, "0"}, {-0.0, "0"}, {270000, "270000"}, {46087.5, "46087.5"},
               {0.1, "0.1"}, {1e5, "100000"}, {1e6, "1000000"}, {7e6, "7000000"}, {-3e7, "-30000000"},
               {1e21, "1000000000000000000000"}, {9007199254740993.0, "9007199254740992"},
               {1.5e-7, "1.5e-07"}, {46087.770833333336, "46087.770833333336"}};
  for (const auto& c : cases) {
    EXPECT_EQ(real_text(c.value), c.text);
    EXPECT_EQ(parse_real(real_text(c.value)), c.value == 0 ? 0.0 : c.value);
  }
  // Whole numbers are plain digits, however large: no exponent, no point.
  const std::string huge = real_text(1e300);
  // 1e300 is a 1 followed by 300 zeros in length, hence 301 digits.
  EXPECT_EQ(huge.size(), 301u);
  EXPECT_EQ(huge.find_first_not_of("0123456789"), std::string::npos) << huge;
  EXPECT_EQ(parse_real(huge), 1e300);
  // A Nextworkout with an awkward fraction survives the trip bit for bit.
  const double t = to_date_time({2026, 3, 6, 18, 30, 17}, 0.123);
  EXPECT_EQ(parse_real(real_text(t)), t);
}

TEST(ParseReal, TakesDecimalSpellingsOnly) {
  EXPECT_EQ(parse_real(" 12 "), 12);
  EXPECT_EQ(parse_real("+5"), 5);
  EXPECT_EQ(parse_real("1e3"), 1000);
  EXPECT_EQ(parse_real("-0"), 0);
  // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit needs its own check.
  EXPECT_FALSE(std::signbit(*parse_real("-0")));
  EXPECT_EQ(parse_real("111.5"), 111.5);
  // Refusal is an empty optional, not a zero. 1e999 has a valid spelling but overflows a double,
  // and 12abc shows that a valid start is not enough.
  for (const char* junk : {"", "abc", "nan", "NaN", "inf", "-inf", "1e999", "12abc", "0x10",
                           "1,5", "--1", "\xFF\xFE"})
    EXPECT_EQ(parse_real(junk), std::nullopt) << junk;
}

TEST(WholeText, ShowsNumbersWithoutAFraction) {
  EXPECT_EQ(whole_text(4), "4");
  // 111.5 gives 112 under both half-up and half-to-even rounding, so this case does not tell the
  // two apart.
  EXPECT_EQ(whole_text(111.5), "112");
  EXPECT_EQ(whole_text(-3), "-3");
  EXPECT_EQ(whole_text(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(whole_text(1e20), "100000000000000000000");
}

TEST(DateTime, CountsDaysFromTheLastDayOf1899) {
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2, and noon adds 0.5.
  EXPECT_EQ(to_date_time({1899, 12, 30, 0, 0, 0}), 0);
  EXPECT_EQ(to_date_time({1900, 1, 1, 0, 0, 0}), 2);
  EXPECT_EQ(to_date_time({2026, 3, 5, 12, 0, 0}), 46086.5);
}

// The fraction of a day is rarely exact in binary, so to_civil must absorb tiny errors: 1e-11 of a
// day is just under a microsecond, and plain truncation would show second 0 instead of 1.
TEST(DateTime, CivilTimeRoundTripsToTheSecond) {
  for (const civil_time t : {civil_time{2026, 3, 5, 18, 30, 0}, civil_time{2024, 2, 29, 23, 59, 59},
                             civil_time{2026, 12, 31, 0, 0, 1}, civil_time{1999, 1, 1, 12, 34, 56}})
    EXPECT_EQ(to_civil(to_date_time(t)), t);
  // A frame's worth of float noise below a second still shows that second.
  EXPECT_EQ(to_civil(to_date_time({2026, 3, 5, 18, 30, 1}) - 1e-11).second, 1);
}

TEST(DateTime, AddingADayKeepsTheWallClockTimeAcrossDaylightSaving) {
  // 28 March 2026 is the eve of Europe's spring change; 31 October of autumn's.
  for (const civil_time t : {civil_time{2026, 3, 28, 18, 30, 0}, civil_time{2026, 10, 24, 2, 30, 0},
                             civil_time{2026, 12, 31, 23, 59, 59}}) {
    // European clocks change on 29 March and 25 October 2026, the days the first two cases land
    // on. Adding 24 elapsed hours in such a zone would shift the hour.
    const civil_time next = to_civil(add_days(to_date_time(t), 1));
    EXPECT_EQ(next.hour, t.hour);
    EXPECT_EQ(next.minute, t.minute);
    EXPECT_EQ(next.second, t.second);
  }
  EXPECT_EQ(date_text(add_days(to_date_time({2026, 12, 31, 23, 59, 59}), 1)), "1/1/2027");
}

TEST(DateTime, DateTextHasNoLeadingZeros) {
  // The order is day, month, year: 5/3 is 5 March.
  EXPECT_EQ(date_text(to_date_time({2026, 3, 5, 18, 30, 0})), "5/3/2026");
  EXPECT_EQ(date_text(to_date_time({2026, 7, 7, 0, 0, 0})), "7/7/2026");
  EXPECT_EQ(date_text(to_date_time({2025, 10, 31, 23, 59, 0})), "31/10/2025");
  EXPECT_EQ(date_text(to_date_time({2025, 12, 25, 9, 0, 0})), "25/12/2025");
}

TEST(DateTime, JunkValuesStillHaveADate) {
  // Only a non-empty result is required here; which date stands for such a value is left open.
  for (const double junk : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300})
    EXPECT_FALSE(date_text(junk).empty());
}

TEST(Timestamp, ParsesOnlyRealTimes) {
  EXPECT_EQ(timestamp_text(*parse_timestamp("2026-03-05 18:30:00")), "2026-03-05 18:30:00");
  EXPECT_TRUE(parse_timestamp("2024-02-29 00:00:00"));
  // 2026 is not a leap year, so its 29 February is refused while that of 2024 passes. Hour 24 and
  // trailing characters are refused too.
  for (const char* bad : {"", "2026-03-05", "2026-13-01 00:00:00", "2026-02-29 00:00:00",
                          "2026-03-05 24:00:00", "2026-03-05 18:30:00x", "yesterday"})
    EXPECT_FALSE(parse_timestamp(bad)) << bad;
}

}  // namespace
}  // namespace corevia

namespace corevia {
namespace {

// The day is the one the value lies in: a value a hair before midnight is
// still that day, on the screens and in the day log alike.
TEST(DateTime, TheDayIsNeverRoundedUpPastMidnight) {
  const date_time midnight = to_date_time({2026, 3, 6, 0, 0, 0});
  const struct {
    double value;
    const char* date;
    const char* stamp;
  } cases[] = {
      {midnight - 1e-9, "5/3/2026", "2026-03-05 23:59:59"},       // 86 us before
      {midnight - 0.4 / 86400000, "5/3/2026", "2026-03-05 23:59:59"},  // 0.4 ms before
      {midnight - 1.0 / 86400, "5/3/2026", "2026-03-05 23:59:59"},
      {midnight, "6/3/2026", "2026-03-06 00:00:00"},
      {midnight + 1e-9, "6/3/2026", "2026-03-06 00:00:00"},
      {45357.999999999, "6/3/2024", "2024-03-06 23:59:59"},
      {45358, "7/3/2024", "2024-03-07 00:00:00"},
  };
  // Both texts come from the same value, so a rounding rule applied in one and not the other shows
  // up here.
  for (const auto& c : cases) {
    EXPECT_EQ(date_text(c.value), c.date) << real_text(c.value);
    EXPECT_EQ(timestamp_text(c.value), c.stamp) << real_text(c.value);
  }
}

// The same from the real clock, in two time zones on either side of UTC.
TEST(DateTime, LocalInstantsJustBeforeAndAfterMidnightKeepTheirDay) {
  using namespace std::chrono;
  const char* saved = std::getenv("TZ");
  // The copy is needed because setenv may invalidate the pointer getenv returned.
  const std::string before = saved ? saved : "";
  const struct {
    const char* zone;
    long long utc_of_local_midnight;  // 2026-03-05 00:00 local, in seconds since 1970 UTC
  } zones[] = {
      {"Asia/Kathmandu", 1772648100},    // UTC+5:45: 2026-03-04 18:15 UTC
      {"America/St_Johns", 1772681400},  // UTC-3:30: 2026-03-05 03:30 UTC
  };
  // tzset has to follow each change of TZ for local time conversion to pick up the new zone.
  for (const auto& z : zones) {
    SCOPED_TRACE(z.zone);
    ::setenv("TZ", z.zone, 1);
    ::tzset();
    const system_clock::time_point midnight{seconds(z.utc_of_local_midnight)};
    // Near day 46086 neighbouring doubles lie about 0.63 microseconds apart, so one microsecond is
    // less than two steps from midnight.
    EXPECT_EQ(date_text(local_date_time(midnight - microseconds(1))), "4/3/2026");
    // 400 microseconds is under half a millisecond, so rounding to the nearest millisecond would
    // carry this into the next day.
    EXPECT_EQ(date_text(local_date_time(midnight - microseconds(400))), "4/3/2026");
    EXPECT_EQ(timestamp_text(local_date_time(midnight - microseconds(400))), "2026-03-04 23:59:59");
    EXPECT_EQ(date_text(local_date_time(midnight)), "5/3/2026");
    EXPECT_EQ(date_text(local_date_time(midnight + milliseconds(1))), "5/3/2026");
  }
  // A TZ that was unset is removed again, not left as an empty string.
  if (saved) ::setenv("TZ", before.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace corevia
