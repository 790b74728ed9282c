#include "platform/sdl/desktop_services.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/chime_wave.h"
#include "platform/click_wave.h"
#include "platform/feed_address.h"


namespace corevia::sdl {

namespace {

// A mono wave as 16-bit samples on every channel, kept in `samples`, which
// the chunk plays from.
Mix_Chunk* stereo_chunk(const std::vector<float>& wave, int channels,
                        std::vector<unsigned char>& samples) {
  samples.resize(wave.size() * static_cast<std::size_t>(channels) * sizeof(Sint16));
  auto* out = reinterpret_cast<Sint16*>(samples.data());
  for (const float v : wave) {
    const auto s = static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    for (int c = 0; c < channels; ++c) *out++ = s;
  }
  return Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size()));
}

}  // namespace

click_sound::click_sound() {
  audio_init_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!audio_init_) return;
  // A fixed output format (SDL converts for the device if it must), so the
  // click is made once in that format. Small buffer: it starts within ~12 ms.
  constexpr int kRate = 44100, kChannels = 2;
  mixer_open_ = Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 512, nullptr, 0) == 0;
  if (!mixer_open_) {
    SDL_LogInfo(SDL_LOG_CATEGORY_AUDIO, "no sound: %s", Mix_GetError());
    return;
  }
  const std::vector<float> wave = click_wave(kRate);
  samples_.resize(wave.size() * kChannels * sizeof(Sint16));
  auto* out = reinterpret_cast<Sint16*>(samples_.data());
  for (const float v : wave) {
    const auto s = static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    for (int c = 0; c < kChannels; ++c) *out++ = s;
  }
  chunk_ = Mix_QuickLoad_RAW(samples_.data(), static_cast<Uint32>(samples_.size()));
  chime_ = stereo_chunk(chime_wave(kRate), kChannels, chime_samples_);
}

click_sound::~click_sound() {
  if (chunk_ || chime_) Mix_HaltChannel(-1);
  if (chunk_) Mix_FreeChunk(chunk_);
  if (chime_) Mix_FreeChunk(chime_);
  if (mixer_open_) Mix_CloseAudio();
  if (audio_init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void click_sound::click() {
  if (chunk_) Mix_PlayChannel(-1, chunk_, 0);
}

void click_sound::cue(sound_cue what) {
  if (what == sound_cue::rest_end && chime_) Mix_PlayChannel(-1, chime_, 0);
}

void desktop_system::keep_awake() { SDL_DisableScreenSaver(); }

void desktop_system::open_address(std::string_view address) {
  // Handed to the desktop's opener as one argument; one starting with '-'
  // would read as an option of it.
  if (address.empty() || address.front() == '-') return;
  if (SDL_OpenURL(std::string(address).c_str()) != 0)
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "cannot open address: %s", SDL_GetError());
}

bool desktop_system::is_ios() { return std::strcmp(SDL_GetPlatform(), "iOS") == 0; }

void browser_feed_dialog::open(std::string_view /*kind*/, const feed_payload& payload,
                               int /*options*/) {
  system_.open_address(feed_dialog_address(app_id_, payload));
}

std::size_t system_random::pick(std::size_t count) {
  if (count <= 1) return 0;
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine_);
}

}  // namespace corevia::sdl
