// The click the app plays on every press, made by the program itself: a
// short two-partial sine blip with a fast attack and an exponential decay.
// The desktop (SDL audio) and the page (Web Audio) both play it.
#pragma once

#include <vector>

namespace corevia {

inline constexpr double kClickSeconds = 0.028;

// Mono samples in [-1, 1] at `rate` samples per second.
std::vector<float> click_wave(int rate);

}  // namespace corevia
