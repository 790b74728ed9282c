// The chime that marks the end of a rest, made by the program itself: two
// bell strikes a rising fourth apart (G5, then C6), each a fundamental with
// a quieter inharmonic partial and an exponential ring-out. It is pitched
// below and lasts thirty times longer than the click, so the two are never
// mistaken for each other. The desktop (SDL audio) and the page (Web
// Audio) both play it.
#pragma once

#include <vector>

namespace corevia {

inline constexpr double kChimeSeconds = 0.9;
inline constexpr double kChimeFirstHz = 783.99, kChimeSecondHz = 1046.50;
// When the second strike begins.
inline constexpr double kChimeSecondAt = 0.18;

// Mono samples in [-1, 1] at `rate` samples per second.
std::vector<float> chime_wave(int rate);

}  // namespace corevia
