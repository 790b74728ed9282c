/*
 * Plays 16-bit samples by mixing them in a callback that SDL runs on its audio thread. Starting a
 * sound opens the device if needed and queues a voice; the callback then consumes the voices
 * buffer by buffer. The voice list is shared between the threads under the lock, while the
 * callback touches none of the timing fields. Closing is decided from the computed end of the last
 * sound, not from the list.
 */
#include "runtimes/desktop/sdl/sound_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "runtimes/desktop/sdl/quiet_alsa.h"

namespace corevia::sdl {

void mix_voices(std::span<std::int16_t> out, std::vector<voice>& voices) {
  for (voice& v : voices) {
    const std::size_t n = std::min(out.size(), v.left.size());
    // The sum is an int, so it cannot wrap before it is clipped: 30000 + 10000 becomes 32767.
    for (std::size_t i = 0; i < n; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp(out[i] + v.left[i], -32768, 32767));
    v.left = v.left.subspan(n);
  }
  std::erase_if(voices, [](const voice& v) { return v.left.empty(); });
}

sound_device::sound_device(std::function<std::uint64_t()> ticks) : ticks_(std::move(ticks)) {
  if (!ticks_) ticks_ = [] { return static_cast<std::uint64_t>(SDL_GetTicks64()); };
}

sound_device::~sound_device() { close(); }

// Said once, in the runtime's words: the sound library's own lines are
// dropped (quiet_alsa).
void sound_device::tell_no_sound(const char* why) {
  if (std::exchange(told_, true)) return;
  std::fprintf(stderr, "corevia: no sound device (%s); Corevia plays no sound\n", why);
}

void sound_device::fill(void* self, unsigned char* stream, int bytes) {
  auto& d = *static_cast<sound_device*>(self);
  // The mixer adds to what the buffer holds, so it must start as silence.
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
  const std::lock_guard<std::mutex> hold(d.lock_);
  mix_voices({reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2}, d.voices_);
}

bool sound_device::open() {
  if (device_) return true;
  const std::uint64_t now = ticks_();
  // Soon after a failure this returns before touching SDL, so frequent sounds do not repeat the
  // device search.
  if (failed_ && now - failed_at_ < kRetryMs) return false;
  quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 512;  // a sound starts within ~12 ms
    want.callback = &sound_device::fill;
    want.userdata = this;
    // A fixed format: SDL converts for the device if it must.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_) {
      // SDL opens a device paused; the callback runs only from here on.
      SDL_PauseAudioDevice(device_, 0);
      failed_ = false;
      return true;
    }
    tell_no_sound(SDL_GetError());
    // Pairs with the successful init above, as close() runs its own quit only for an open device.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    tell_no_sound(SDL_GetError());
  }
  failed_ = true;
  failed_at_ = now;
  return false;
}

void sound_device::close() {
  if (!device_) return;
  // The lock must not be held here: the callback takes it, and waiting for that thread would
  // deadlock. Afterwards the voices can be cleared without it.
  SDL_CloseAudioDevice(device_);  // waits for the audio thread to end
  device_ = 0;
  voices_.clear();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool sound_device::play(std::span<const std::int16_t> samples) {
  if (!open()) return false;
  // Length rounded up: 88200 samples are 44100 stereo frames, giving 1001 ms. The max below keeps
  // the end of a longer sound already playing.
  const std::uint64_t ms = samples.size() / kChannels * 1000 / kRate + 1;
  quiet_from_ = std::max(quiet_from_, ticks_() + ms);
  const std::lock_guard<std::mutex> hold(lock_);
  // Voices stay in starting order, so the one cut off here is the oldest.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({samples});
  return true;
}

std::size_t sound_device::playing() {
  const std::lock_guard<std::mutex> hold(lock_);
  return voices_.size();
}

void sound_device::idle() {
  if (device_ && ticks_() >= quiet_from_ + kQuietMs) close();
}

}  // namespace corevia::sdl
