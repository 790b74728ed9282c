/*
 * Plays each gallery script through the headless player and keeps the resulting frames in memory,
 * for tests to draw or inspect. The scripts run one after another, each in its own temporary data
 * folder, with a recorder standing in for the shooter that would write images. The work happens on
 * the first call, and later calls return the same result. Scripts that fail are listed beside the
 * shots.
 */
#include "gallery_shots.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/corevia_app.h"
#include "core/date_time.h"
#include "platform/frame_shooter.h"
#include "runtimes/headless/play.h"
#include "screen_walk.h"

namespace corevia::sdl::testing_gallery {

namespace {

// Keeps each shot instead of writing it.
class recorder final : public frame_shooter {
 public:
  // Holds a reference to the caller's list, which must outlive the recorder.
  explicit recorder(std::vector<shot>& into, std::string script)
      : into_(into), script_(std::move(script)) {}
  bool shoot(const display_list& frame, const prompt_view* prompt,
             const std::filesystem::path& png) override {
    // Only the stem of the path is used, as the shot's name: "x/home.png" gives "home". The prompt
    // is copied out because it arrives as a pointer that may be null.
    into_.push_back({png.stem().string(), script_, frame,
                     prompt ? std::optional<prompt_view>(*prompt) : std::nullopt});
    return true;
  }

 private:
  std::vector<shot>& into_;
  std::string script_;
};

}  // namespace

const gallery& shoot_gallery() {
  static const gallery result = [] {
    gallery g;
    std::vector<std::filesystem::path> scripts;
    // With an error code, a folder that can't be read ends the loop instead of throwing, and the
    // gallery comes back with no shots and no failures.
    std::error_code ec;
    const std::filesystem::path dir = testing_walk::gallery_dir();
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".play") scripts.push_back(it->path());
    // Directory order is unspecified; sorting keeps the order of shots the same between runs.
    std::sort(scripts.begin(), scripts.end());

    for (const std::filesystem::path& script : scripts) {
      const std::string name = script.filename().string();
      // As tools/gallery: a fresh data folder, seeded with NAME.ini.
      const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                         ("corevia-gallery-" + script.stem().string() + "-" +
                                          std::to_string(::getpid()));
      // Clears anything left under this name, since old saved data would change what the script
      // shows.
      std::filesystem::remove_all(data);
      std::filesystem::create_directories(data);
      std::filesystem::path ini = script;
      ini.replace_extension(".ini");
      if (std::filesystem::exists(ini)) std::filesystem::copy_file(ini, data / "savedata.ini");

      play_options options;
      options.make_app = make_corevia;
      options.data = data;
      // A fixed clock and seed keep dates and random choices from varying between runs.
      options.now = parse_timestamp("2026-03-05 18:30:00");
      options.seed = 1;
      options.shots = data;  // never written: the recorder keeps the shots
      options.make_shooter = [&g, name] { return std::make_unique<recorder>(g.shots, name); };
      std::ifstream in(script);
      std::ostringstream out, diagnostics;
      // A failure is noted and the remaining scripts still run. Shots taken before the failure
      // stay in the list.
      if (play(options, in, out, diagnostics) != 0) g.failures.push_back(name + ": " + diagnostics.str());
      std::filesystem::remove_all(data);
    }
    return g;
  }();
  return result;
}

}  // namespace corevia::sdl::testing_gallery
