// corevia-play: drives the app headless from a script (docs/corevia-play.md).
#include <fstream>
#include <iostream>

#include "app/corevia_app.h"
#include "runtimes/headless/play.h"
#include "runtimes/common/posix/assets.h"

// Turns the command line into play options, adds the app and, where shots are built in, a maker of
// frame shooters, then runs one script from a file or, with no path given, from standard input.
// Arguments that do not parse and a script that cannot be opened end with status 2; otherwise the
// status is the one play returns.
int main(int argc, char** argv) {
  std::string script_path, error;
  auto options = corevia::parse_play_arguments(argc, argv, script_path, error);
  if (!options) {
    std::cerr << "corevia-play: " << error << '\n';
    return 2;
  }
  options->make_app = corevia::make_corevia;
#ifdef COREVIA_HAVE_SHOTS
  if (!options->shots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options->shots, ec);
    options->make_shooter = [] { return corevia::make_frame_shooter(corevia::asset_folder()); };
  }
#endif
  if (script_path.empty()) return corevia::play(*options, std::cin, std::cout, std::cerr);
  std::ifstream script(script_path);
  if (!script) {
    std::cerr << "corevia-play: cannot read " << script_path << '\n';
    return 2;
  }
  return corevia::play(*options, script, std::cout, std::cerr);
}
