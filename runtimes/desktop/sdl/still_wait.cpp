/*
 * Works out how long a still window may sleep and which events end that early: one function sets
 * the upper limit, another fits the wait for a frame under such a limit.
 */
#include "runtimes/desktop/sdl/still_wait.h"

#include <algorithm>

namespace corevia::sdl {

bool wakes_app(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
    case SDL_KEYDOWN:
    case SDL_QUIT: return true;
    default: return false;
  }
}

int still_cap_ms(bool audible, std::optional<double> next_look, double now) {
  int cap = audible ? kAudioLookMs : kLongestSleepMs;
  // Times are in days: a look 0.0005 ahead is 43200 ms away. A missing or past look gives the
  // one-second cap instead.
  const double look_ms = next_look ? (*next_look - now) * 86400000.0 : 0;
  if (look_ms >= 1) return static_cast<int>(std::min<double>(cap, look_ms + 1));
  return std::min(cap, kDeliveryLookMs);
}

int sleep_ms(std::uint64_t now, std::optional<std::uint64_t> until, std::uint64_t frequency, int cap_ms) {
  cap_ms = std::max(cap_ms, 1);
  if (!until) return cap_ms;
  if (*until <= now || frequency == 0) return 1;
  const std::uint64_t left = *until - now;
  const std::uint64_t cap_ticks = static_cast<std::uint64_t>(cap_ms) * frequency / 1000;
  if (left >= cap_ticks) return cap_ms;
  // Rounding up avoids waking before the tick: 16500 ticks at 1000000 per second become 17 ms.
  return std::clamp(static_cast<int>((left * 1000 + frequency - 1) / frequency), 1, cap_ms);
}

}  // namespace corevia::sdl
