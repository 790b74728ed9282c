#include "platform/sdl/desktop_services.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/click_wave.h"
#include "platform/sdl/feed_address.h"

#ifdef COREVIA_HAVE_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace corevia::sdl {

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
}

click_sound::~click_sound() {
  if (chunk_) {
    Mix_HaltChannel(-1);
    Mix_FreeChunk(chunk_);
  }
  if (mixer_open_) Mix_CloseAudio();
  if (audio_init_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void click_sound::click() {
  if (chunk_) Mix_PlayChannel(-1, chunk_, 0);
}

void click_sound::cue(sound_cue /*what*/) {}

void desktop_system::keep_awake() { SDL_DisableScreenSaver(); }

void desktop_system::open_address(std::string_view address) {
  // Handed to the desktop's opener as one argument; one starting with '-'
  // would read as an option of it.
  if (address.empty() || address.front() == '-') return;
  if (SDL_OpenURL(std::string(address).c_str()) != 0)
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "cannot open address: %s", SDL_GetError());
}

bool desktop_system::is_ios() { return std::strcmp(SDL_GetPlatform(), "iOS") == 0; }

bool show_desktop_notification(const reminder& r, const std::filesystem::path& icon) {
#ifdef COREVIA_HAVE_LIBNOTIFY
  if (!notify_is_initted() && !notify_init("Corevia")) return false;
  NotifyNotification* n = notify_notification_new(
      r.title.c_str(), r.message.c_str(), icon.empty() ? nullptr : icon.c_str());
  if (!n) return false;
  GError* error = nullptr;
  const bool shown = notify_notification_show(n, &error);
  if (error) {
    SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "reminder not shown: %s", error->message);
    g_error_free(error);
  }
  g_object_unref(G_OBJECT(n));
  return shown;
#else
  (void)r;
  (void)icon;
  return false;
#endif
}

desktop_notifications::desktop_notifications(file_system& files, std::filesystem::path folder,
                                             std::filesystem::path icon, shower show)
    : book_(files, std::move(folder)), show_(std::move(show)) {
  if (!show_)
    show_ = [icon = std::move(icon)](const reminder& r) { return show_desktop_notification(r, icon); };
  book_.load();
}

desktop_notifications::~desktop_notifications() {
#ifdef COREVIA_HAVE_LIBNOTIFY
  if (notify_is_initted()) notify_uninit();
#endif
}

void desktop_notifications::schedule(date_time fire_time, std::string_view title,
                                     std::string_view message, std::string_view data) {
  book_.add({fire_time, std::string(title), std::string(message), std::string(data)});
}

void desktop_notifications::show_due(date_time now) {
  // Taken out of the book before showing: one that cannot be shown is
  // dropped, never shown twice.
  for (const reminder& r : book_.take_due(now)) show_(r);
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
