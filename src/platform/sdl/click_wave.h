// The click the app plays on every press, made by the program itself: a
// short two-partial sine blip with a fast attack and an exponential decay.
// No SDL.
#pragma once

#include <vector>

namespace corevia::sdl {

inline constexpr double kClickSeconds = 0.028;

// Mono samples in [-1, 1] at `rate` samples per second.
std::vector<float> click_wave(int rate);

}  // namespace corevia::sdl
