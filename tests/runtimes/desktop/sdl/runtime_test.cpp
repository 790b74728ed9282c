// The runtime end to end on SDL's offscreen video driver: mouse presses
// mapped through the letterbox reach the app, the prompt takes the
// keyboard and the presses while it shows, and its answer reaches the app.
#include "runtimes/desktop/sdl/runtime.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "core/save_store.h"
#include "runtimes/desktop/sdl/letterbox.h"
#include "app/corevia_app.h"
#include "runtimes/common/posix/assets.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "tests/runtimes/desktop/text_file.h"

namespace corevia::sdl {
namespace {

// The runtime's one window.
SDL_Window* the_window() {
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

void push_click(double canvas_x, double canvas_y) {
  SDL_Window* w = the_window();
  ASSERT_NE(w, nullptr);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  const letterbox b = letterbox::fit(ww, wh);  // offscreen: points are pixels
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(w);
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = static_cast<int>(b.pixel_x(canvas_x));
  e.button.y = static_cast<int>(b.pixel_y(canvas_y));
  SDL_PushEvent(&e);
}

void push_key(SDL_Keycode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(the_window());
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = code;
  SDL_PushEvent(&e);
}

void push_quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// The app, awake at every frame: the frames scripted_window counts are all
// drawn.
class awake_app final : public app_loop {
 public:
  explicit awake_app(std::unique_ptr<app_loop> inner) : inner_(std::move(inner)) {}
  void launch() override { inner_->launch(); }
  void run_frame(const frame_input& input) override { inner_->run_frame(input); }
  const display_list& frame() const override { return inner_->frame(); }
  long long frame_number() const override { return inner_->frame_number(); }
  bool flush() override { return inner_->flush(); }
  std::optional<press> press_for_key(app_key key) const override { return inner_->press_for_key(key); }
  std::string state_text() const override { return inner_->state_text(); }
  std::string screens_text() const override { return inner_->screens_text(); }

 private:
  std::unique_ptr<app_loop> inner_;
};

// The app on the runtime as corevia's main composes it, but drawn through
// `shown`; awake, it runs every frame.
struct hosted_app {
  static runtime_parts with_screen(const runtime_parts& parts, screen& shown) {
    const platform& b = parts.services;
    return {{b.clock, b.random, shown, b.audio, b.prompt, b.system, b.notify, b.feed, b.ads, b.observer},
            parts.interstitial,
            parts.dialog};
  }

  hosted_app(runtime& rt, screen& shown, const std::filesystem::path& data, bool awake)
      : host(with_screen(rt.parts(), shown), fs, data, load_deployment(asset_folder() / "deployment.ini"),
             [this, awake](const platform& os, save_store& store, deployment config) -> std::unique_ptr<app_loop> {
               auto made = std::make_unique<corevia_app>(os, store, std::move(config));
               app = made.get();
               if (!awake) return made;
               return std::make_unique<awake_app>(std::move(made));
             }) {}

  posix_file_system fs;
  corevia_app* app = nullptr;
  app_host host;
};

// The runtime's window on a data folder, with the app hosted on it and
// this as its screen: it forwards the frames to the window, counts them,
// and runs `steps` at given frames on the frame loop's own thread.
class scripted_window final : public screen {
 public:
  scripted_window(const std::filesystem::path& data, std::map<int, std::function<void()>> steps, bool awake = true)
      : rt_({asset_folder(), data, "app"}), steps_(std::move(steps)) {
    if (!rt_.ok()) return;
    inner_ = &rt_.parts().services.display;
    hosted_.emplace(rt_, *this, data, awake);
  }
  // False when the runtime opened no window.
  bool ok() const { return hosted_.has_value(); }
  corevia_app& app() { return *hosted_->app; }
  int presents() const { return presents_; }
  // Until the loop ends; the runtime's exit code.
  int run() { return rt_.run(hosted_->host); }

  void present(const display_list& frame) override {
    inner_->present(frame);
    if (const auto it = steps_.find(++presents_); it != steps_.end()) it->second();
  }

 private:
  runtime rt_;
  std::map<int, std::function<void()>> steps_;
  std::atomic<int> presents_{0};
  screen* inner_ = nullptr;
  std::optional<hosted_app> hosted_;
};

using corevia::testing::read_text;

class Runtime : public ::testing::Test {
 protected:
  Runtime() {
    // No display and no sound card needed (kept when the caller chose others).
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  ~Runtime() override { std::filesystem::remove_all(data_); }
  // The test's data folder, made empty.
  const std::filesystem::path& empty_data() {
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    return data_;
  }

 private:
  const std::filesystem::path data_ =
      std::filesystem::temp_directory_path() / ("corevia-runtime-" + std::to_string(::getpid()));
};

TEST_F(Runtime, EventsDriveTheAppAndThePrompt) {
  const std::filesystem::path& data = empty_data();
  {
    scripted_window w(data, {
        // The main menu's lock is open after 15 frames: Start Training.
        {20, [] { push_click(320, 550); }},
        // The fitness test shows: a press in the overview's "start today"
        // band, off the keypad's buttons, belongs to the dialog all the same.
        {30, [] { push_click(150, 750); }},
        {32, [] { push_key(SDLK_1); }},
        {33, [] { push_key(SDLK_KP_5); }},
        {34, [] { push_key(SDLK_RETURN); }},
        {40, [] { push_quit(); }},
    });
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.run(), 0);
    // On the overview, not the set screen; placed by the answer 15 (the
    // first digit replaced the default 10: "1015" would place at 113).
    EXPECT_EQ(w.app().shell().current_scene(), scene::training);
    EXPECT_EQ(w.app().shell().live_kinds(), std::vector<std::string_view>{"training_control"});
  }
  const std::string save = read_text(data / "savedata.ini");
  EXPECT_NE(save.find("Firsttime=0"), std::string::npos) << save;
  EXPECT_NE(save.find("Progress=112"), std::string::npos) << save;
}

// However the loop is told to end (the window closed, SIGTERM, SIGINT), the
// runtime makes the last save before it returns: with a folder in the save
// file's place, the fitness test's placement waits in the side file.
TEST_F(Runtime, TheLastSaveIsTriedHoweverTheLoopEnds) {
  const std::pair<const char*, std::function<void()>> ends[] = {
      {"window closed", [] { push_quit(); }},
      {"SIGTERM", [] { ::kill(::getpid(), SIGTERM); }},
      {"SIGINT", [] { ::kill(::getpid(), SIGINT); }},
  };
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    const std::filesystem::path& data = empty_data();
    std::filesystem::create_directories(data / "savedata.ini");
    {
      scripted_window w(data, {
          {20, [] { push_click(320, 550); }},
          {30, [] { push_key(SDLK_3); }},
          {31, [] { push_key(SDLK_0); }},
          {32, [] { push_key(SDLK_RETURN); }},
          {40, end},
      });
      ASSERT_TRUE(w.ok());
      EXPECT_EQ(w.run(), 0);
    }
    const std::string side = read_text(data / "savedata.ini.pending");
    EXPECT_NE(side.find("place 113\n"), std::string::npos) << side;
  }
}

TEST_F(Runtime, AStillScreenIsNotDrawnAgainAndItsFramesAreOwedUntilAPressWakesIt) {
  // The main menu's lock is open after 15 frames: Settings.
  scripted_window w(empty_data(), {{20, [] { push_click(320, 850); }}}, /*awake=*/false);
  ASSERT_TRUE(w.ok());
  int still_from = 0, still_to = 0;
  std::thread clock([&] {
    // The settings screen is still once its lock is open (about 1.3 s).
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    still_from = w.presents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    still_to = w.presents();
    push_click(320, 850);  // Main Menu: the app runs again
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    push_quit();
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(w.run(), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  clock.join();
  EXPECT_EQ(still_to, still_from) << "the still screen drew no frame in 1.5 s";
  EXPECT_LT(still_from, 60) << "the frames after the lock opened were not run";
  EXPECT_EQ(w.app().shell().current_scene(), scene::start) << "the press after the sleep reached the app";
  // The frames owed were passed: the frame count keeps the wall clock's time.
  EXPECT_NEAR(static_cast<double>(w.app().frame_number()), seconds * 30, 10);
}

}  // namespace
}  // namespace corevia::sdl
