// The two sounds the program makes itself, the click on every press and
// the chime at a rest's end: what both waves must be, then what is each
// one's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "runtimes/common/chime_wave.h"
#include "runtimes/common/click_wave.h"

namespace corevia {
namespace {

// The power of one frequency in samples [from, to) (Goertzel), per sample.
double power_at(const std::vector<float>& w, int rate, double hz, std::size_t from, std::size_t to) {
  const double k = 2 * std::cos(2 * std::numbers::pi * hz / rate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < to && i < w.size(); ++i) {
    const double s = w[i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double n = static_cast<double>(to - from);
  return (s1 * s1 + s2 * s2 - k * s1 * s2) / (n * n);
}

constexpr double kClickHz = 1320;

// A click, not a beep: most of the energy in the first third.
void click_is_short_lived(const std::vector<float>& w, int) {
  double head = 0, all = 0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    all += w[i] * w[i];
    if (i < w.size() / 3) head += w[i] * w[i];
  }
  EXPECT_GT(head / all, 0.8);
}

// First the low strike alone, then the high one above it.
void chime_strikes_twice_rising(const std::vector<float>& w, int rate) {
  const auto at = [rate](double seconds) { return static_cast<std::size_t>(seconds * rate); };
  const double first_low = power_at(w, rate, kChimeFirstHz, 0, at(0.15));
  const double first_high = power_at(w, rate, kChimeSecondHz, 0, at(0.15));
  const double second_low = power_at(w, rate, kChimeFirstHz, at(0.2), at(0.45));
  const double second_high = power_at(w, rate, kChimeSecondHz, at(0.2), at(0.45));
  EXPECT_GT(first_low, 20 * first_high);
  EXPECT_GT(second_high, 2 * second_low);
}

// At every rate: its length, audible, never clipped, silent at both ends,
// and what is its own; nothing at no rate.
TEST(Waves, EachIsItsLengthAudibleUnclippedSilentAtTheEndsAndItsOwnShape) {
  const struct {
    const char* name;
    std::vector<float> (*wave)(int);
    double seconds;
    void (*own_shape)(const std::vector<float>&, int);
  } waves[] = {
      {"click", click_wave, kClickSeconds, click_is_short_lived},
      {"chime", chime_wave, kChimeSeconds, chime_strikes_twice_rising},
  };
  for (const auto& [name, wave, seconds, own_shape] : waves) {
    SCOPED_TRACE(name);
    for (const int rate : {22050, 44100, 48000}) {
      SCOPED_TRACE(rate);
      const std::vector<float> w = wave(rate);
      EXPECT_NEAR(static_cast<double>(w.size()) / rate, seconds, 1.0 / rate);
      ASSERT_FALSE(w.empty());
      float peak = 0;
      for (const float s : w) peak = std::max(peak, std::abs(s));
      EXPECT_LE(peak, 1.0f);
      EXPECT_GT(peak, 0.2f);  // audible
      // No pop at either end.
      EXPECT_LT(std::abs(w.front()), 0.01f);
      EXPECT_LT(std::abs(w.back()), 0.01f);
      own_shape(w, rate);
    }
    EXPECT_TRUE(wave(0).empty());
  }
}

TEST(Waves, TheChimeCannotBeMistakenForTheClick) {
  constexpr int rate = 44100;
  const std::vector<float> chime = chime_wave(rate), click = click_wave(rate);
  EXPECT_GT(chime.size(), 20 * click.size());
  // The click's pitch is not the chime's.
  const std::size_t n = click.size();
  EXPECT_GT(power_at(chime, rate, kChimeFirstHz, 0, n), 10 * power_at(chime, rate, kClickHz, 0, n));
  EXPECT_GT(power_at(click, rate, kClickHz, 0, n), 10 * power_at(click, rate, kChimeFirstHz, 0, n));
}

}  // namespace
}  // namespace corevia
