// The app host holds Corevia itself the same way in the page's runtime and
// in the driver's: every e2e and gallery script (a gallery's save file put
// in each runtime's store first), its input given to each runtime in the
// runtime's own way (the page's ticks, pixels, dialog answers and the
// interstitial's creative; the driver's frames), prints the same draw,
// state, save and screens lines. The event lines are the driver's own and
// are not compared.
#include "runtimes/common/app_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/corevia_app.h"
#include "core/date_time.h"
#include "platform/transcript.h"
#include "runtimes/common/house_ads.h"
#include "runtimes/common/posix/assets.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/headless/session.h"
#include "runtimes/web/web_files.h"
#include "runtimes/web/web_runtime.h"
#include "tests/runtimes/web/cpp/silent_page.h"

namespace corevia {
namespace {

struct start {
  date_time now = 0;
  unsigned long long seed = 1;
  std::optional<std::string> save;  // the save file the run starts from
  deployment config = load_deployment(asset_folder() / "deployment.ini");  // ads on, as in the e2e runs
};

// One runtime under a script: what a line does there, and what it shows.
struct side {
  virtual ~side() = default;
  virtual void frame(const std::vector<press>& presses = {}) = 0;
  virtual void key(app_key k) = 0;
  virtual void answer(bool ok, double value) = 0;
  virtual void ad_ready() = 0;
  virtual std::string draw() = 0;
  virtual std::string saved() = 0;
  virtual app_host& host() = 0;
};

struct page_side final : side {
  web::silent_page tab;
  // A page whose store answers "stored" before the save returns (the
  // page's wait for a later answer is its save keeper's, not the host's).
  web::web_file_system files{[this](long long ticket, const std::vector<web::file_change>&) {
    files.flushed(ticket, true);
  }};
  web::image_book images;
  std::unique_ptr<web::web_runtime> runtime;
  std::unique_ptr<app_host> held;
  // Date.now() at the launch; the app's clock starts at the local time
  // the page's options give.
  const double start_ms = 1772735400000;
  long long ticks = 0;

  explicit page_side(const start& s) {
    // The creative is in only once the script says so, as the driver's.
    images.add(std::string(house_ads::kInterstitialImage), 0, 1, 640, 960);
    if (s.save) files.load("/data/savedata.ini", *s.save);
    web::web_options o;
    o.seed = s.seed;
    o.local_now = [now = s.now] { return now; };
    runtime = std::make_unique<web::web_runtime>(tab, tab, files, images, o);
    held = std::make_unique<app_host>(runtime->parts(), files, "/data", s.config, make_corevia);
    runtime->resize(kCanvasWidth, kCanvasHeight);  // a pixel is a canvas unit
    runtime->launch(*held, start_ms);
  }
  void frame(const std::vector<press>& presses) override {
    for (const press& p : presses) runtime->press_at(p.x, p.y);
    ++ticks;
    runtime->tick(start_ms + static_cast<double>(ticks) * 1000.0 / 30, {});
  }
  void key(app_key k) override {
    runtime->key(k);
    frame({});
  }
  void answer(bool ok, double value) override {
    if (runtime->dialog_shown()) runtime->answer(tab.last_prompt, ok, value);
    frame({});
  }
  void ad_ready() override { images.mark_loaded(1); }
  std::string draw() override { return draw_text(held->app().frame()); }
  std::string saved() override { return save_text(files.read(held->store().path())); }
  app_host& host() override { return *held; }
};

struct driver_side final : side {
  std::filesystem::path data;
  std::ostringstream events;
  std::unique_ptr<headless_session> session;

  explicit driver_side(const start& s) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corevia-hosts-XXXXXX").string();
    data = ::mkdtemp(pattern.data());
    if (s.save) std::ofstream(data / "savedata.ini", std::ios::binary) << *s.save;
    session = std::make_unique<headless_session>(make_corevia, events,
                                                 session_options{data, s.now, s.seed, s.config});
    session->launch();
  }
  ~driver_side() override {
    session.reset();
    std::filesystem::remove_all(data);
  }
  void frame(const std::vector<press>& presses) override { session->frame(presses); }
  void key(app_key k) override {
    session->key(k);
    frame({});
  }
  void answer(bool ok, double value) override {
    session->runtime().answer_prompt(ok, value);
    frame({});
  }
  void ad_ready() override {
    session->runtime().set_ad_ready();
    session->wake();
  }
  std::string draw() override { return draw_text(session->runtime().last_frame()); }
  std::string saved() override { return save_text(posix_file_system().read(session->store().path())); }
  app_host& host() override { return session->host(); }
};

std::optional<app_key> key_named(const std::string& name) {
  const std::pair<const char*, app_key> names[] = {
      {"enter", app_key::enter}, {"space", app_key::space}, {"escape", app_key::escape},
      {"1", app_key::digit_1},   {"2", app_key::digit_2},   {"3", app_key::digit_3},
      {"left", app_key::left},   {"right", app_key::right}, {"tab", app_key::tab},
      {"shift-tab", app_key::back_tab},
  };
  for (const auto& [n, k] : names)
    if (name == n) return k;
  return std::nullopt;
}

// The script's inspections on one side; a line the test cannot give
// fails it.
std::string run(side& s, const std::string& script) {
  std::ostringstream out;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string verb;
    if (!(in >> verb) || verb.starts_with('#')) continue;
    if (verb == "frames") {
      long long n = 0;
      in >> n;
      for (long long i = 0; i < n; ++i) s.frame();
    } else if (verb == "press") {
      std::vector<press> presses;
      for (press p; in >> p.x >> p.y;) presses.push_back(p);
      s.frame(presses);
    } else if (verb == "key") {
      std::string name;
      in >> name;
      const std::optional<app_key> k = key_named(name);
      if (!k) ADD_FAILURE() << line;
      else s.key(*k);
    } else if (verb == "answer") {
      std::string how;
      double value = 0;
      in >> how;
      const bool number = static_cast<bool>(in >> value);
      s.answer(how == "ok" && number, value);
    } else if (line == "ad ready") {
      s.ad_ready();
    } else if (line == "draw" || verb == "shot") {
      out << s.draw();
    } else if (line == "state") {
      out << s.host().app().state_text();
    } else if (line == "screens") {
      out << s.host().app().screens_text();
    } else if (line == "save") {
      out << s.saved();
    } else {
      ADD_FAILURE() << "a line this test does not give: " << line;
    }
  }
  s.host().flush();  // the end of the script is the end of the app
  out << s.saved();
  return out.str();
}

std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// NAME.args as corevia-play takes it (default: the e2e runs' clock and
// seed 1), NAME.ini as the save file.
start start_of(const std::filesystem::path& script) {
  start s;
  const std::filesystem::path args_file = std::filesystem::path(script).replace_extension(".args");
  const std::filesystem::path save_file = std::filesystem::path(script).replace_extension(".ini");
  if (std::filesystem::exists(save_file)) s.save = read(save_file);
  std::string args = std::filesystem::exists(args_file) ? read(args_file) : R"(--now "2026-03-05 18:30:00")";
  std::string stamp;
  if (const std::size_t at = args.find("--now \""); at != std::string::npos)
    stamp = args.substr(at + 7, args.find('"', at + 7) - at - 7);
  const std::optional<date_time> now = parse_timestamp(stamp);
  EXPECT_TRUE(now) << args_file;
  s.now = now.value_or(0);
  if (const std::size_t at = args.find("--seed "); at != std::string::npos) s.seed = std::stoull(args.substr(at + 7));
  return s;
}

TEST(AppHost, ThePageAndTheDriverHoldTheAppAlikeForEveryScript) {
  int scripts = 0;
  for (const char* folder : {COREVIA_E2E_DIR, COREVIA_GALLERY_DIR}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".play") continue;
      SCOPED_TRACE(entry.path().filename().string());
      ++scripts;
      const std::string script = read(entry.path());
      const start s = start_of(entry.path());
      page_side page(s);
      driver_side driver(s);
      const std::string on_page = run(page, script), in_driver = run(driver, script);
      EXPECT_FALSE(in_driver.empty());
      EXPECT_EQ(on_page, in_driver);
    }
  }
  EXPECT_GE(scripts, 14);
}

}  // namespace
}  // namespace corevia
