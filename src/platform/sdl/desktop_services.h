// The SDL runtime's device services for a desktop: click sound, keep-awake,
// opening addresses, reminders through the desktop's notification service,
// the feed dialog in the browser, and the real random source.
//
// Supports: sound through SDL2_mixer (no audio device: silence); reminders
// kept across restarts (reminder_book) and shown through libnotify when it
// was found at build time; the web share dialog of the social network.
// Does not: notify while the app is closed (a reminder that fell due then
// shows at the next launch), sign in to the social network, vibrate.
#pragma once

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "platform/platform.h"
#include "platform/sdl/reminder_book.h"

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
};

class desktop_system final : public system_services {
 public:
  void keep_awake() override;
  void open_address(std::string_view address) override;
  bool is_ios() override;
};

// Shows a reminder on the desktop; false when it could not be shown.
bool show_desktop_notification(const reminder& r, const std::filesystem::path& icon);

class desktop_notifications final : public notifications {
 public:
  using shower = std::function<bool(const reminder&)>;
  // `show` puts a reminder on the desktop; by default libnotify's.
  desktop_notifications(file_system& files, std::filesystem::path folder,
                        std::filesystem::path icon, shower show = {});
  ~desktop_notifications() override;

  void schedule(date_time fire_time, std::string_view title, std::string_view message,
                std::string_view data) override;
  // Shows the reminders due at `now`, each once; those that cannot be
  // shown are dropped.
  void show_due(date_time now);

 private:
  reminder_book book_;
  shower show_;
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
