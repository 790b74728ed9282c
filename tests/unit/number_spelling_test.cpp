// The portable spelling (the web build's) against the standard library's
// charconv (the native build's): the same bytes for every value, the same
// values for every text, so both builds write and read one save file alike.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <bit>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/number_spelling.h"

namespace corevia {
namespace {

std::string charconv_text(double v) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  EXPECT_EQ(ec, std::errc{});
  return std::string(buffer, end);
}

std::optional<double> charconv_read(std::string_view text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

double from_bits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void expect_same(double v) {
  const std::string expected = charconv_text(v);
  ASSERT_EQ(spelling::shortest(v), expected) << "bits " << std::hex
                                              << std::bit_cast<std::uint64_t>(v);
  const std::optional<double> back = spelling::read(expected);
  ASSERT_TRUE(back) << expected;
  if (!std::isnan(v)) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(v));
  }
}

TEST(NumberSpelling, WholeNumbersAndTheSaveFilesValues) {
  for (double v = -2000; v <= 100000; v += 1) expect_same(v);
  for (const double v : {46086.77083333334, 46086.5, 0.1, 0.2, 0.3, 1e21, 1e22, 1e23, 5e-324,
                         2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740993.0,
                         123456789012345680000.0, 1e15, 1e16, 1e17, 0.001, 1e-5, 1e-7, 100.0})
    expect_same(v);
}

// Whole numbers are spelled as "%.0f" spells them, on both sides of 2^53
// (where integer digits stop being exact) and for a negative zero.
TEST(NumberSpelling, WholeAsPrintfSpellsIt) {
  const auto printf_text = [](double v) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
    return std::string(buffer);
  };
  const double two53 = 9007199254740992.0;
  for (const double v : {0.0, -0.0, 1.0, -1.0, 62265.0, -2000.0, two53 - 1, two53, two53 + 2, -(two53 - 1), -two53,
                         1e20, -1e20, 1.7976931348623157e308, 2147483647.0, 4294967296.0})
    EXPECT_EQ(spelling::whole(v), printf_text(v)) << v;
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::trunc(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 53)));
    ASSERT_EQ(spelling::whole(v), printf_text(v)) << v;
    ASSERT_EQ(spelling::whole(-v), printf_text(-v)) << v;
  }
}

TEST(NumberSpelling, DateTimesWithFractions) {
  // Every minute of two years, and a second-by-second day: the Nextworkout
  // values a user's file holds.
  for (double day = 45658; day < 45658 + 731; day += 1)
    for (int minute = 0; minute < 24 * 60; minute += 13) expect_same(day + minute / 1440.0);
  for (int second = 0; second < 86400; second += 3)
    expect_same(to_date_time({2026, 3, 5, 0, 0, 0}) + second / 86400.0);
}

TEST(NumberSpelling, RandomDoublesAndPowersOfTwo) {
  std::mt19937_64 random(20260305);
  for (int i = 0; i < 100000; ++i) {
    const double v = from_bits(random());
    if (std::isfinite(v)) expect_same(v);
  }
  std::uniform_real_distribution<double> days(0, 100000);
  for (int i = 0; i < 30000; ++i) expect_same(days(random));
  // Where the interval that reads back is lopsided.
  for (int e = -1074; e <= 1023; ++e) {
    expect_same(std::ldexp(1.0, e));
    expect_same(-std::ldexp(1.0, e));
  }
  for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         -0.0, 0.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(spelling::shortest(v), charconv_text(v));
}

// parse_real lets no letter but e through, so inf and nan never get here.
TEST(NumberSpelling, ReadsWhatFromCharsReads) {
  const std::vector<std::string> texts = {
      "0", "-0", "12", "1.5", ".5", "5.", "-.5", "1e3", "1E3", "1e+3", "1e-3", "1e", "1e+",
      "e5", ".", "-", "", "+1", " 1", "1 ", "1..2", "1.2.3", "--1", "1e999", "-1e999",
      "1e-400", "4e-320", "0e999", "00012", "0x10", "1,5", "12abc",
      "46086.77083333334", "9007199254740993", "2.4703282292062328e-324",
      "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792"};
  for (const std::string& t : texts) EXPECT_EQ(spelling::read(t), charconv_read(t)) << '"' << t << '"';
}

}  // namespace
}  // namespace corevia
