// The SDL runtime's device services for a desktop: the click and the
// rest-end chime, keep-awake, opening addresses, the feed dialog in the
// browser, and the real random source. Reminders are handed to
// corevia-remind (desktop/reminder_handoff.h).
//
// Supports: sound through SDL2_mixer (no audio device: silence), both
// sounds synthesised; the web share dialog of the social network. Does
// not: sign in to the social network, vibrate.
#pragma once

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "platform/platform.h"
#include "platform/desktop/reminder_handoff.h"

struct Mix_Chunk;

namespace corevia::sdl {

class click_sound final : public sound {
 public:
  click_sound();
  ~click_sound() override;
  click_sound(const click_sound&) = delete;
  click_sound& operator=(const click_sound&) = delete;

  void click() override;
  void cue(sound_cue what) override;
  bool audible() const { return chunk_ != nullptr; }

 private:
  bool audio_init_ = false, mixer_open_ = false;
  std::vector<unsigned char> samples_;  // the chunk plays from this buffer
  Mix_Chunk* chunk_ = nullptr;
  std::vector<unsigned char> chime_samples_;  // the rest-end chime
  Mix_Chunk* chime_ = nullptr;
};

class desktop_system final : public system_services {
 public:
  void keep_awake() override;
  void open_address(std::string_view address) override;
  bool is_ios() override;
};

class browser_feed_dialog final : public feed_dialog {
 public:
  browser_feed_dialog(system_services& system, std::string app_id)
      : system_(system), app_id_(std::move(app_id)) {}
  void init() override {}
  void open(std::string_view kind, const feed_payload& payload, int options) override;

 private:
  system_services& system_;
  std::string app_id_;
};

class system_random final : public random_source {
 public:
  system_random() : engine_(std::random_device{}()) {}
  std::size_t pick(std::size_t count) override;

 private:
  std::mt19937_64 engine_;
};

}  // namespace corevia::sdl
