// One table of input sequences through the routes of the desktop, the web
// and the headless runtimes, each holding the app in the one app host: the
// same presses and keys give the app the same presses, leave the
// interstitial and the dialog the same (the desktop's rule: the
// interstitial first, then the dialog, then the app), and leave the same
// save file in the runtime's data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtimes/common/app_host.h"
#include "runtimes/common/house_ads.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/desktop/sdl/letterbox.h"
#include "runtimes/desktop/sdl/prompt_dialog.h"
#include "runtimes/headless/session.h"
#include "runtimes/web/web_files.h"
#include "runtimes/web/web_runtime.h"
#include "tests/runtimes/web/cpp/silent_page.h"

namespace corevia {
namespace {

// An app that writes down what reaches it, the last in its save file too;
// Enter and 1 stand for presses.
class probe_app final : public app_loop {
 public:
  probe_app(const platform& os, save_store& store) : os_(os), store_(store) {}
  void launch() override {
    os_.ads.init("sponsor");
    os_.ads.load_interstitial();
  }
  void run_frame(const frame_input& in) override {
    ++frame_;
    std::string last;
    const auto reached = [&](const auto&... words) {
      std::ostringstream line;
      ((line << words), ...);
      last = line.str();
      log << last << '\n';
    };
    for (const press& p : in.presses) reached("press ", p.x, ' ', p.y);
    for (const prompt_answer& a : in.answers) reached("answer ", a.id, ' ', a.status);
    if (!last.empty()) store_.open().write_string("probe", "last", last);
  }
  const display_list& frame() const override { return drawn_; }
  long long frame_number() const override { return frame_; }
  bool flush() override { return store_.flush(); }
  std::optional<press> press_for_key(app_key k) const override {
    if (k == app_key::enter) return press{320, 800};
    if (k == app_key::digit_1) return press{100, 100};
    return std::nullopt;
  }
  std::string state_text() const override { return {}; }
  std::string screens_text() const override { return {}; }

  const platform& os_;
  save_store& store_;
  std::ostringstream log;

 private:
  display_list drawn_;
  long long frame_ = 0;
};

// One runtime's side of a row: its own way to feed a device's input.
struct route {
  virtual ~route() = default;
  probe_app& app() { return *a; }
  // The save file as the runtime's file system holds it, after the last try.
  std::string saved() {
    host().flush();
    const file_read f = disk().read(host().store().path());
    return f.state == file_state::found ? f.bytes : "";
  }
  virtual app_host& host() = 0;
  virtual file_system& disk() = 0;
  virtual void frame() = 0;
  virtual void press_at(double x, double y) = 0;  // canvas units
  virtual void key(app_key k) = 0;
  virtual void cancel_prompt() = 0;
  virtual bool interstitial_shown() = 0;
  virtual bool dialog_shown() = 0;

  probe_app* a = nullptr;  // made by the host
  app_factory make = [this](const platform& os, save_store& store, deployment) {
    auto made = std::make_unique<probe_app>(os, store);
    a = made.get();
    return made;
  };
};

// A data folder of the route's own.
struct data_folder {
  std::filesystem::path path;
  data_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corevia-routes-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~data_folder() { std::filesystem::remove_all(path); }
};

// The desktop's layers as the SDL runtime hands them to the app host.
struct desktop_route final : route {
  house_ads ads;
  sdl::prompt_dialog prompt;
  struct quiet final : clock_source, random_source, screen, sound, system_services, notifications,
                       feed_dialog, lifecycle_observer {
    date_time now() override { return 0; }
    std::size_t pick(std::size_t) override { return 0; }
    void present(const display_list&) override {}
    void click() override {}
    void cue(sound_cue) override {}
    void keep_awake() override {}
    void open_address(std::string_view) override {}
    bool is_ios() override { return false; }
    void schedule(date_time, std::string_view, std::string_view, std::string_view) override {}
    void init() override {}
    void open(std::string_view, const feed_payload&, int) override {}
  } rest;
  data_folder data;
  posix_file_system fs;
  app_host held{{{rest, rest, rest, rest, prompt, rest, rest, rest, ads, rest}, ads, prompt}, fs, data.path,
                deployment{}, make};

  desktop_route() { held.launch(); }
  app_host& host() override { return held; }
  file_system& disk() override { return fs; }
  void frame() override {
    std::vector<prompt_answer> answers;
    while (const std::optional<prompt_answer> answer = prompt.poll()) answers.push_back(*answer);
    held.run_frame(answers);
    if (ads.load_wanted()) ads.load_finished(true);
  }
  void press_at(double x, double y) override { held.route(press{x, y}); }
  void key(app_key k) override {
    // As the window's keyboard maps Enter, Escape and 1.
    const entry_press entry = k == app_key::enter    ? entry_press{entry_key::ok}
                              : k == app_key::escape ? entry_press{entry_key::cancel}
                                                     : entry_press{entry_key::digit, 1};
    held.route(key_input{k, entry});
  }
  void cancel_prompt() override { prompt.key(entry_key::cancel); }
  bool interstitial_shown() override { return ads.interstitial_shown(); }
  bool dialog_shown() override { return prompt.showing(); }
};

// The web runtime's C++ side, its canvas at the canvas's own size.
struct web_route final : route {
  web::silent_page tab;
  web::web_file_system files{[](long long, const std::vector<web::file_change>&) {}};
  web::image_book images;
  std::unique_ptr<web::web_runtime> runtime;
  std::unique_ptr<app_host> held;
  double now_ms = 1772735400000;

  web_route() {
    images.add(std::string(house_ads::kInterstitialImage), 0, 1, 640, 960);
    images.mark_loaded(1);
    web::web_options o;
    o.local_now = [] { return date_time{0}; };
    runtime = std::make_unique<web::web_runtime>(tab, tab, files, images, o);
    held = std::make_unique<app_host>(runtime->parts(), files, "/data", deployment{}, make);
    runtime->resize(kCanvasWidth, kCanvasHeight);
    runtime->launch(*held, now_ms);
  }
  app_host& host() override { return *held; }
  file_system& disk() override { return files; }
  void frame() override {
    now_ms += 1000.0 / 30;
    runtime->tick(now_ms, {});
  }
  void press_at(double x, double y) override { runtime->press_at(x, y); }
  void key(app_key k) override { runtime->key(k); }
  void cancel_prompt() override { runtime->answer(tab.last_prompt, false, 0); }
  bool interstitial_shown() override { return runtime->interstitial_shown(); }
  bool dialog_shown() override { return runtime->dialog_shown(); }
};

// The headless driver's session, as corevia-play drives it.
struct headless_route final : route {
  std::ostringstream events;
  data_folder data;
  posix_file_system fs;
  headless_session session{make, events, {data.path, 0, 1, deployment{}, &fs}};

  headless_route() { session.launch(); }
  app_host& host() override { return session.host(); }
  file_system& disk() override { return fs; }
  void frame() override {
    session.runtime().set_ad_ready();  // as the driver's "ad ready"
    session.frame();
  }
  void press_at(double x, double y) override { session.route(press{x, y}); }
  void key(app_key k) override { session.key(k); }
  void cancel_prompt() override { session.runtime().answer_prompt(false, 0); }
  bool interstitial_shown() override { return session.runtime().interstitial_shown(); }
  bool dialog_shown() override { return session.runtime().dialog_shown(); }
};

// Steps: "ad" (the app shows the interstitial), "prompt" (the app opens the
// number prompt), "cancel" (the user cancels it), "press X Y", "key enter",
// "key escape", "key 1", "frame".
std::string play(route& r, const std::vector<std::string>& steps) {
  r.frame();  // the interstitial's creative is in
  for (const std::string& step : steps) {
    std::istringstream words(step);
    std::string verb, arg;
    words >> verb >> arg;
    if (verb == "ad") r.app().os_.ads.show_interstitial();
    else if (verb == "prompt") r.app().os_.prompt.show("How many?", 10);
    else if (verb == "cancel") r.cancel_prompt();
    else if (verb == "frame") r.frame();
    else if (verb == "key") r.key(arg == "enter" ? app_key::enter : arg == "escape" ? app_key::escape : app_key::digit_1);
    else if (verb == "press") {
      double y = 0;
      words >> y;
      r.press_at(std::stod(arg), y);
    } else ADD_FAILURE() << "unknown step " << step;
  }
  r.frame();
  return r.app().log.str() + (r.interstitial_shown() ? "interstitial shown\n" : "") +
         (r.dialog_shown() ? "dialog shown\n" : "");
}

struct row {
  const char* what;
  std::vector<std::string> steps;
  const char* expected;
};

const row kRows[] = {
    {"a press reaches the app", {"press 100 200"}, "press 100 200\n"},
    {"a key is the press it stands for", {"key enter"}, "press 320 800\n"},
    {"a key meaning nothing on the screen does nothing", {"key escape"}, ""},
    {"the first press closes the interstitial, the next reaches the app",
     {"ad", "press 100 200", "frame", "press 100 200"},
     "press 100 200\n"},
    {"a key closes the interstitial as a press does", {"ad", "key enter", "frame", "key enter"}, "press 320 800\n"},
    {"a key meaning nothing leaves the interstitial", {"ad", "key escape"}, "interstitial shown\n"},
    {"a press while the prompt is open is the dialog's",
     {"prompt", "frame", "press 100 200", "frame", "cancel", "frame", "press 100 200"},
     "answer 1 0\npress 100 200\n"},
    {"a key while the prompt is open is the dialog's", {"prompt", "frame", "key 1", "frame"}, "dialog shown\n"},
    {"the interstitial over the prompt takes the first press",
     {"prompt", "ad", "press 100 200", "frame", "press 100 200"},
     "dialog shown\n"},
};

TEST(InputRoutes, TheWindowAndThePageMapAPressOnTheirOutputToTheSameCanvasPoint) {
  const struct {
    int w, h;
    double x, y;
  } cases[] = {
      {640, 960, 100, 200},     {1170, 2532, 585, 1266}, {1170, 2532, 585, 10},  // a bar above
      {1920, 1080, 300, 540},   {1920, 1080, 960, 540},  {1920, 1080, 1919, 1079},
      {333, 777, 0, 300},       {333, 777, 332.9, 776},  {640, 960, -1, 5},
      {640, 960, 640, 5},       {0, 0, 0, 0},            {640, 960, std::nan(""), 5},
  };
  for (const auto& c : cases) {
    desktop_route desktop;
    web_route web;
    web.runtime->resize(c.w, c.h);
    if (const std::optional<press> p = sdl::letterbox::fit(c.w, c.h).to_canvas(c.x, c.y)) desktop.press_at(p->x, p->y);
    web.runtime->press_at(c.x, c.y);
    EXPECT_EQ(play(desktop, {}), play(web, {})) << c.w << "x" << c.h << " at " << c.x << ", " << c.y;
  }
}

TEST(InputRoutes, TheWindowThePageAndTheDriverRouteTheSameInputAlike) {
  for (const row& r : kRows) {
    desktop_route desktop;
    web_route web;
    headless_route headless;
    EXPECT_EQ(play(desktop, r.steps), r.expected) << "desktop: " << r.what;
    EXPECT_EQ(play(web, r.steps), r.expected) << "web: " << r.what;
    EXPECT_EQ(play(headless, r.steps), r.expected) << "headless: " << r.what;
    // What the app saved, in each runtime's own data folder: the last that
    // reached it, or no file.
    std::string last;
    std::istringstream lines(r.expected);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("press") || line.starts_with("answer")) last = line;
    const std::string saved = desktop.saved();
    EXPECT_EQ(saved.empty(), last.empty()) << r.what << ": " << saved;
    EXPECT_NE(saved.find(last), std::string::npos) << r.what << ": " << saved;
    EXPECT_EQ(web.saved(), saved) << "web: " << r.what;
    EXPECT_EQ(headless.saved(), saved) << "headless: " << r.what;
  }
}

}  // namespace
}  // namespace corevia
