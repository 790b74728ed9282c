#include "runtimes/desktop/sdl/desktop_services.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtimes/common/chime_wave.h"
#include "runtimes/common/feed_address.h"
#include "runtimes/desktop/sdl/motion_setting.h"
#include "runtimes/common/click_wave.h"
#include "runtimes/common/feed_address.h"

namespace corevia::sdl {

namespace {

// A mono wave in [-1, 1] as the device plays it: 16 bits, on every channel.
std::vector<std::int16_t> device_samples(const std::vector<float>& wave) {
  std::vector<std::int16_t> out;
  out.reserve(wave.size() * sound_device::kChannels);
  for (const float v : wave) {
    const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    out.insert(out.end(), sound_device::kChannels, s);
  }
  return out;
}

}  // namespace

void click_sound::click() {
  if (click_.empty()) click_ = device_samples(click_wave(sound_device::kRate));
  device_.play(click_);
}

void click_sound::cue(sound_cue what) {
  if (what != sound_cue::rest_end) return;
  if (chime_.empty()) chime_ = device_samples(chime_wave(sound_device::kRate));
  device_.play(chime_);
}

void desktop_system::keep_awake() { SDL_DisableScreenSaver(); }

bool web_address(std::string_view address) {
  if (!http_address(address)) return false;
  // Nothing the opener could take as a second word or a line of its own.
  return std::none_of(address.begin(), address.end(), [](char c) {
    return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
  });
}

void desktop_system::open_address(std::string_view address) {
  // The desktop's opener runs whatever handles a scheme (file:, a
  // script's, a bare path's program): only web pages are handed to it.
  if (!web_address(address)) {
    std::string shown;
    for (const char c : address.substr(0, 200))
      shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    std::fprintf(stderr, "corevia: not opened, not an http or https address: %s\n", shown.c_str());
    return;
  }
  if (SDL_OpenURL(std::string(address).c_str()) != 0)
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "cannot open address: %s", SDL_GetError());
}

bool desktop_system::is_ios() { return std::strcmp(SDL_GetPlatform(), "iOS") == 0; }

bool desktop_system::reduce_motion() {
  if (reduce_motion_ < 0) reduce_motion_ = desktop_reduces_motion(user_config_folder()) ? 1 : 0;
  return reduce_motion_ == 1;
}

void browser_feed_dialog::open(std::string_view /*kind*/, const feed_payload& payload,
                               int /*options*/) {
  system_.open_address(feed_dialog_address(app_id_, payload));
}

std::size_t system_random::pick(std::size_t count) {
  if (count <= 1) return 0;
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine_);
}

}  // namespace corevia::sdl
