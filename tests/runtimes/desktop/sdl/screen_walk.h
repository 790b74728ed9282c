// Walks the app through every scripted screen on the headless driver and
// collects what the screens draw: the gallery's scripts and the e2e ones,
// with a `draw` after every line that runs a frame.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display_list.h"

namespace corevia::sdl::testing_walk {

struct drawn_text {
  text_command text;
  std::string script;
};

struct walk {
  std::vector<std::filesystem::path> scripts;
  std::vector<drawn_text> texts;
  // (image, frame) -> the first script that drew it
  std::vector<std::pair<std::pair<std::string, int>, std::string>> images;
  std::vector<std::string> prompts;  // texts of the prompts shown
  std::vector<std::string> failures;  // scripts the driver rejected
};

std::filesystem::path gallery_dir();
// Runs every script once (cached for the test binary).
const walk& walk_all();

}  // namespace corevia::sdl::testing_walk
