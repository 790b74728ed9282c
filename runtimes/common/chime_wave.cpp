#include "runtimes/common/chime_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corevia {

namespace {

// One strike at time `t` after it began.
double strike(double t, double hz) {
  if (t < 0) return 0;
  constexpr double kAttack = 0.004, kRing = 0.22;  // seconds
  // A bell's first overtone lies near 2.76 times the fundamental, and
  // dies away faster.
  constexpr double kPartial = 2.76;
  const double two_pi = 2 * std::numbers::pi;
  const double attack = std::min(1.0, t / kAttack);
  return attack * (std::exp(-t / kRing) * std::sin(two_pi * hz * t) +
                   0.25 * std::exp(-t / (kRing / 3)) * std::sin(two_pi * hz * kPartial * t));
}

}  // namespace

std::vector<float> chime_wave(int rate) {
  if (rate <= 0) return {};
  const auto n = static_cast<std::size_t>(std::lround(kChimeSeconds * rate));
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Fades to exactly zero at the end, so the ring-out ends without a pop.
    const double tail = 1.0 - static_cast<double>(i) / static_cast<double>(n);
    const double v = strike(t, kChimeFirstHz) + 0.9 * strike(t - kChimeSecondAt, kChimeSecondHz);
    out[i] = static_cast<float>(0.4 * tail * v);
  }
  return out;
}

}  // namespace corevia
