// The headless driver behind corevia-play: launches the app on the headless
// runtime and runs a script of frames, presses, prompt answers and
// inspections, printing one line per event.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/app_loop.h"
#include "platform/frame_shooter.h"
#include "platform/platform.h"

namespace corevia {

struct play_options {
  app_factory make_app;  // the app to drive
  // The private storage folder; empty means a fresh temporary one, removed
  // afterwards.
  std::filesystem::path data;
  std::optional<date_time> now;  // the local clock at launch; default the real time
  std::optional<unsigned long long> seed;
  // Where `shot NAME` writes NAME.png; empty disables shots.
  std::filesystem::path shots;
  std::function<std::unique_ptr<frame_shooter>()> make_shooter;
  // --sleep: the frames the app says are still are owed and passed, as the
  // window and the page do; the lines printed are the same.
  bool sleep = false;
};

// Exit status: 0, or 2 when the script is malformed (the line is named on
// `diagnostics`).
int play(const play_options& options, std::istream& script, std::ostream& out,
         std::ostream& diagnostics);

// Parses the command line of corevia-play; nullopt with a message on error.
std::optional<play_options> parse_play_arguments(int argc, char** argv, std::string& script_path,
                                                 std::string& error);

}  // namespace corevia
