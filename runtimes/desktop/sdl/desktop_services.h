// The SDL runtime's device services for a desktop: the click and the
// rest-end chime, keep-awake, opening addresses, the feed dialog in the
// browser, and the real random source. Reminders are handed to
// corevia-remind (desktop/reminder_handoff.h).
//
// Supports: sound through SDL's audio, both sounds synthesised, the
// device opened at the first sound and closed after a quiet while (no
// audio device: silence); the web share dialog of the social network.
// Does not: sign in to the social network, vibrate.
#pragma once

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "platform/platform.h"
#include "runtimes/desktop/reminders/reminder_handoff.h"
#include "runtimes/desktop/sdl/sound_device.h"

namespace corevia::sdl {

// The click and the chime, each made the first time it plays (not at
// launch); the audio device opens at the first sound.
class click_sound final : public sound {
 public:
  void click() override;
  void cue(sound_cue what) override;
  // Closes the audio device after a quiet while; call it every frame.
  void idle() { device_.idle(); }
  // Whether the audio device is open (a sound played lately).
  bool audible() const { return device_.is_open(); }
  std::size_t playing() { return device_.playing(); }

 private:
  std::vector<std::int16_t> click_, chime_;  // the device plays from these, once made
  sound_device device_;
};

// Whether `address` is a web page the desktop's opener may be handed: http
// or https, nothing in it that is a space or a control character.
bool web_address(std::string_view address);

// Opens only web pages (web_address); anything else is refused with a line
// on standard error.
class desktop_system final : public system_services {
 public:
  void keep_awake() override;
  void open_address(std::string_view address) override;
  bool is_ios() override;
  // Read once, from the desktop's settings files.
  bool reduce_motion() override;

 private:
  int reduce_motion_ = -1;  // not read yet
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
