#include "runtimes/common/click_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace corevia {
namespace {

TEST(ClickWave, ShortNeverClipsAndEndsSilent) {
  for (const int rate : {22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::vector<float> w = click_wave(rate);
    EXPECT_NEAR(static_cast<double>(w.size()) / rate, kClickSeconds, 1.0 / rate);
    float peak = 0;
    for (const float s : w) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.2f);  // audible
    // Starts and ends near zero: no pop at either end.
    EXPECT_LT(std::abs(w.front()), 0.01f);
    EXPECT_LT(std::abs(w.back()), 0.01f);
    // Most of the energy is in the first third: a click, not a beep.
    double head = 0, all = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      all += w[i] * w[i];
      if (i < w.size() / 3) head += w[i] * w[i];
    }
    EXPECT_GT(head / all, 0.8);
  }
  EXPECT_TRUE(click_wave(0).empty());
}

}  // namespace
}  // namespace corevia
