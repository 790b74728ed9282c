#include "runtimes/desktop/sdl/runtime.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/common/posix/system_clock.h"
#include "runtimes/common/frame_sink.h"
#include "runtimes/common/house_ads.h"
#include "runtimes/common/app_host.h"
#include "runtimes/desktop/sdl/about_box.h"
#include "runtimes/desktop/sdl/app_keys.h"
#include "runtimes/desktop/sdl/cue_relay.h"
#include "runtimes/desktop/sdl/desktop_services.h"
#include "runtimes/desktop/sdl/frame_output.h"
#include "runtimes/desktop/sdl/front_requests.h"
#include "runtimes/desktop/sdl/lock_keeper.h"
#include "runtimes/desktop/sdl/frame_pacer.h"
#include "runtimes/desktop/sdl/keys.h"
#include "runtimes/desktop/sdl/letterbox.h"
#include "runtimes/desktop/sdl/painter.h"
#include "runtimes/desktop/sdl/prompt_dialog.h"
#include "runtimes/desktop/reminders/data_folder.h"
#include "runtimes/desktop/sdl/raster_cache.h"
#include "runtimes/desktop/sdl/renderer_choice.h"
#include "runtimes/desktop/sdl/still_wait.h"
#include "runtimes/desktop/sdl/window_limits.h"
#include "runtimes/desktop/sdl/window_place.h"
#include "runtimes/desktop/sdl/x11_guard.h"

namespace corevia::sdl {

namespace {

constexpr int kFramesPerSecond = 30;
// After a stall, at most this many frames run back to back before the
// schedule restarts from the present.
constexpr int kMaxBurst = 5;

class quiet_observer final : public lifecycle_observer {};

// What rasterises the artwork: its pixels may change with its version.
std::string rasteriser_name() {
  const SDL_version* v = IMG_Linked_Version();
  return "SDL_image " + std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
         std::to_string(v->patch);
}

}  // namespace

void tell_already_open() {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Corevia",
                               "Corevia is already open.", nullptr) != 0)
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Corevia is already open");
}

std::filesystem::path default_data_folder() { return desktop::data_folder(); }

struct runtime::impl {
  explicit impl(const runtime_options& o)
      : options(o),
        notify(o.data_folder, desktop::reminder_handoff::default_helper(), o.folder_lock_fd),
        feed(system, o.social_app_id) {}
  ~impl() {
    front.reset();  // its thread pushes SDL events
    out.reset();
    paint.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    audio.reset();
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }

  static std::filesystem::path icon_file(const std::filesystem::path& assets) {
    const asset_index index = asset_index::scan(assets / "images");
    const std::filesystem::path* icon = index.file("icon", 0);
    return icon ? *icon : std::filesystem::path{};
  }

  bool open_window();
  void set_window_icon();
  void handle(const SDL_Event& e);
  void take_press(std::optional<press> p);
  std::optional<press> mouse_press(int x, int y) const;
  overlay current_overlay() const {
    return {prompt.view(), ads.banner_shown(), ads.interstitial_shown()};
  }
  void render();
  bool focused() const {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }

  runtime_options options;
  bool video = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<painter> paint;
  std::unique_ptr<frame_output> out;

  system_clock_source clock;
  system_random random;
  frame_sink sink;
  std::unique_ptr<click_sound> audio = std::make_unique<click_sound>();
  prompt_dialog prompt;
  desktop_system system;
  desktop::reminder_handoff notify;
  browser_feed_dialog feed;
  house_ads ads;
  quiet_observer observer;
  app_host* host = nullptr;  // while it runs
  cue_relay cues{*audio,
                 {[this] { return focused(); },
                  [this] { SDL_FlashWindow(window, SDL_FLASH_UNTIL_FOCUSED); },
                  [this](std::string_view text) { notify.notice(text); }}};
  posix_file_system files;  // the runtime's own: renderer notes, raster cache
  raster_cache rasters{files, default_cache_folder(), rasteriser_name()};

  // A second start's request to come forward, and the lock it relies on.
  std::uint32_t front_event = 0;
  std::unique_ptr<front_requests> front;
  std::unique_ptr<lock_keeper> keeper;
  std::optional<window_place> kept_place;  // where the window was created

  overlay shown_overlay;
  bool dirty = true;  // the window needs drawing whatever the frame
  bool first_frame = true;
  bool quit = false;
};

bool runtime::impl::open_window() {
  // SDL keeps the screen awake by default; the app asks for it itself.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  guard_x11_connection();  // before SDL opens the display
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "no video: %s", SDL_GetError());
    return false;
  }
  video = true;
  // With no X11 or Wayland session SDL falls back to a driver that shows
  // nothing: a window nobody sees, holding the data folder's lock. Only a
  // test that names such a driver gets one.
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string_view driver = current ? current : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                 "no display: Corevia needs a desktop session (neither DISPLAY nor WAYLAND_DISPLAY leads to one)");
    return false;
  }

  auto [w, h] = first_window_size(kCanvasWidth / kCanvasHeight);
  // Where it was last time, if a screen still shows that.
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (const std::optional<window_place> last = load_window_place(window_place_file())) {
    const window_place p = visible_place(*last, current_screens(), kMinimumWindowWidth, kMinimumWindowHeight);
    x = p.x, y = p.y, w = p.w, h = p.h;
    kept_place = p;
  }
  window = SDL_CreateWindow("Corevia", x, y, w, h,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "no window: %s", SDL_GetError());
    return false;
  }
  set_minimum_size(window);
  cpu_gl_notes notes(files, options.data_folder);
  renderer = make_renderer(window, current_setup(), notes).renderer;
  if (!renderer) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "no renderer: %s", SDL_GetError());
    return false;
  }
  paint = std::make_unique<painter>(renderer, options.asset_folder);
  paint->keep_rasters(&rasters);
  out = std::make_unique<frame_output>(renderer, window, *paint, frame_output::best_for(renderer));
  if (!paint->fonts().ok())
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "no fonts: %s", TTF_GetError());
  // After the renderer is chosen: a change of renderer can make SDL
  // replace the window.
  guard_x11_window(window);
  if (options.folder_lock_fd >= 0) {
    front_event = SDL_RegisterEvents(1);
    front = std::make_unique<front_requests>(options.data_folder, front_event);
    keeper = std::make_unique<lock_keeper>(options.data_folder, options.folder_lock_fd,
                                           [this] { front->relisten(); });
  }
  SDL_StopTextInput();  // digits come as key presses; no input method
  return true;
}

void runtime::impl::set_window_icon() {
  const std::filesystem::path file = icon_file(options.asset_folder);
  if (file.empty() || file.extension() != ".svg") return;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return;
  if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
  }
  SDL_RWclose(rw);
}

std::optional<press> runtime::impl::mouse_press(int x, int y) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  const window_point p = points_to_pixels(x, y, ww, wh, ow, oh);
  return letterbox::fit(ow, oh).to_canvas(p.x, p.y);
}

void runtime::impl::take_press(std::optional<press> p) {
  if (!p) return;  // in a bar
  if (host->route(*p) == routed::dialog_button) audio->click();
}

void runtime::impl::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: quit = true; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          keep_minimum_size(window);
          dirty = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: dirty = true; break;
        default: break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      if (out) out->lose_textures();
      dirty = true;
      break;
    case SDL_RENDER_TARGETS_RESET: dirty = true; break;
    case SDL_SYSWMEVENT: note_x11_event(e); break;
    case SDL_MOUSEBUTTONDOWN:
      // Touches also arrive as mouse events; they are taken as touches.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        take_press(mouse_press(e.button.x, e.button.y));
      break;
    case SDL_FINGERDOWN:
      // Touch pads report fingers too; only a touch screen presses.
      if (SDL_GetTouchDeviceType(e.tfinger.touchId) == SDL_TOUCH_DEVICE_DIRECT) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        take_press(letterbox::fit(ow, oh).to_canvas(e.tfinger.x * ow, e.tfinger.y * oh));
      }
      break;
    case SDL_KEYDOWN: {
      if (e.key.keysym.sym == SDLK_F1) {  // beside the app's own keys
        if (!e.key.repeat) show_about(window, options.data_folder);
        dirty = true;
        break;
      }
      // A held key presses the app's buttons once; the dialog takes repeats.
      const std::optional<app_key> k = e.key.repeat ? std::nullopt : app_key_for(e.key.keysym.sym, e.key.keysym.mod);
      host->route(key_input{k, map_key(e.key.keysym.sym)});
      break;
    }
    default:
      // A second start asked for the window (front_requests).
      if (front_event != 0 && e.type == front_event) bring_forward(window);
      break;
  }
}

void runtime::impl::render() {
  shown_overlay = current_overlay();
  if (dirty) out->lose_picture();
  out->show(sink.latest(), shown_overlay);
  dirty = false;
}

runtime::runtime(const runtime_options& options) : impl_(std::make_unique<impl>(options)) {
  if (!impl_->open_window()) {
    impl_->out.reset();
    impl_->paint.reset();
  }
}

runtime::~runtime() = default;

bool runtime::ok() const { return impl_->paint != nullptr; }

platform runtime::services() {
  impl& i = *impl_;
  return platform{i.clock, i.random, i.sink, i.cues, i.prompt, i.system,
                  i.notify, i.feed, i.ads, i.observer};
}

runtime_parts runtime::parts() { return {services(), impl_->ads, impl_->prompt}; }

int runtime::run(app_host& host) {
  impl& i = *impl_;
  if (!ok()) return 1;
  i.host = &host;
  host.launch();
  // The first frame runs, still or not: it ends the launch (window place,
  // icon, raster keeping).
  frame_sleep& sleep = host.sleep();
  sleep.wake();
  // What fell due while Corevia was closed; corevia-remind shows it.
  i.notify.deliver_due(i.clock.now());

  frame_pacer pacer(SDL_GetPerformanceFrequency(), kFramesPerSecond, kMaxBurst);
  pacer.start(SDL_GetPerformanceCounter());
  const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  long long frames = 0;
  bool woken = false;
  SDL_Event e;
  const auto take = [&](const SDL_Event& event) {
    i.handle(event);
    woken = woken || wakes_app(event);
  };
  while (!i.quit && !x11_window_gone()) {
    // Sleep in the event wait until the next frame, or the app's next change, or input.
    int due = 0;
    for (;;) {
      while (!i.quit && SDL_PollEvent(&e)) take(e);
      if (x11_window_gone()) i.quit = true;
      if (i.quit) break;
      const std::uint64_t now = SDL_GetPerformanceCounter();
      // The frames due before the input came are still; the next one runs.
      const std::optional<long long> owable = sleep.owable();
      if (!owable || *owable > 0)
        sleep.owe(static_cast<long long>(pacer.take_still(now, owable ? static_cast<std::uint64_t>(*owable) : ~0ull)));
      if (std::exchange(woken, false)) sleep.wake();
      std::optional<std::uint64_t> until;
      int cap = kLongestSleepMs;
      if (sleep.still()) {
        // A window shown again, a dialog typed in: drawn with no frame.
        if (i.dirty || !(i.current_overlay() == i.shown_overlay)) i.render();
        i.audio->idle();
        i.notify.deliver_due(i.clock.now());
        if (const std::optional<long long> k = sleep.owable()) until = pacer.due_after(static_cast<std::uint64_t>(*k));
        cap = still_cap_ms(i.audio->audible(), i.notify.next_look(), i.clock.now());
        if (i.keeper) {
          i.keeper->check();
          cap = std::min(cap, lock_keeper::kLookMs);
        }
      } else {
        due = pacer.take_due(now);
        if (due > 0) break;
        until = pacer.next_due();
      }
      if (SDL_WaitEventTimeout(&e, sleep_ms(SDL_GetPerformanceCounter(), until, frequency, cap))) take(e);
    }
    if (i.quit) break;
    for (int f = 0; f < due; ++f) {
      std::vector<prompt_answer> answers;
      while (const std::optional<prompt_answer> answer = i.prompt.poll()) answers.push_back(*answer);
      host.run_frame(answers);
      if (i.ads.load_wanted()) {
        i.ads.load_finished(i.paint->image_loads(house_ads::kInterstitialImage, 0));
        sleep.wake();
      }
      if (++frames % kFramesPerSecond == 0) {
        i.notify.deliver_due(i.clock.now());
        if (i.keeper) i.keeper->check();
      }
    }
    i.audio->idle();
    const bool changed = i.sink.take_changed();
    if (changed || i.dirty || !(i.current_overlay() == i.shown_overlay)) i.render();
    if (std::exchange(i.first_frame, false)) {
      // Only the launch waits for rasterising: later pictures are not kept.
      i.paint->keep_rasters(nullptr);
      // Rasterised once the first frame shows, which it does not wait for.
      i.set_window_icon();
      if (i.kept_place) place_again(i.window, *i.kept_place);
    }
  }
  // However the window went (closed, SIGTERM or SIGINT through SDL_QUIT,
  // destroyed from outside), the last save is tried before the exit.
  host.flush();
  i.host = nullptr;
  if (x11_window_gone()) leave_after_window_gone();
  remember_window_place(i.window);
  return 0;
}

}  // namespace corevia::sdl
