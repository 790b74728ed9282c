#include "runtimes/common/click_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corevia {

std::vector<float> click_wave(int rate) {
  if (rate <= 0) return {};
  const auto n = static_cast<std::size_t>(std::lround(kClickSeconds * rate));
  std::vector<float> out(n);
  constexpr double kAttack = 0.0015, kDecay = 0.0055;  // seconds
  constexpr double kLow = 1320, kHigh = 2640 * 1.5;     // a fifth above the octave
  const double two_pi = 2 * std::numbers::pi;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double attack = std::min(1.0, t / kAttack);
    // Fades to exactly zero at the end, so the blip ends without a pop.
    const double tail = 1.0 - static_cast<double>(i) / static_cast<double>(n);
    const double envelope = attack * std::exp(-t / kDecay) * tail;
    const double wave = 0.8 * std::sin(two_pi * kLow * t) + 0.2 * std::sin(two_pi * kHigh * t);
    out[i] = static_cast<float>(0.55 * envelope * wave);
  }
  return out;
}

}  // namespace corevia
