// How long the window sleeps while the app is still: until the frame that
// can change is due, an input event wakes it, or the runtime has work of
// its own (closing the quiet audio device, a reminder falling due). Long
// waits are cut to kLongestSleepMs, so a wall clock that jumped (a machine
// that was suspended) is seen within a minute.
#pragma once

#include <cstdint>
#include <optional>

#include <SDL2/SDL_events.h>

namespace corevia::sdl {

inline constexpr int kLongestSleepMs = 60000;
// While the audio device is open: it closes a few quiet seconds after the
// last sound.
inline constexpr int kAudioLookMs = 250;
// While a reminder is being handed over: the helper's end is looked for.
inline constexpr int kDeliveryLookMs = 1000;

// Whether the event gives the app something (a press, a key): the next
// frame runs. Motion, releases and window events do not wake it.
bool wakes_app(const SDL_Event& e);

// The longest wait of a still app's window: kLongestSleepMs, less while
// the audio device is open (`audible`) or until the reminders' next look
// (`next_look`, at the local time `now`); a reminder due and not handed
// over yet is tried again no more than once a second.
int still_cap_ms(bool audible, std::optional<double> next_look, double now);

// Milliseconds from `now` to the tick `until` (none: no frame to wait
// for), rounded up, at most `cap_ms`, at least 1.
int sleep_ms(std::uint64_t now, std::optional<std::uint64_t> until, std::uint64_t frequency, int cap_ms);

}  // namespace corevia::sdl
