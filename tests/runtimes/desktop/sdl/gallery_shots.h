// The gallery's screens as display lists: every `shot NAME` of the
// tools/gallery.d scripts, run on the headless driver exactly as
// tools/gallery runs them, with the shot kept in memory instead of a PNG.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display_list.h"
#include "platform/prompt_view.h"

namespace corevia::sdl::testing_gallery {

struct shot {
  std::string name;    // the PNG's name in docs/screens
  std::string script;  // the script that took it
  display_list frame;
  std::optional<prompt_view> prompt;
};

// Every shot of every gallery script, in script order (cached for the test
// binary). Failures name the scripts the driver rejected.
struct gallery {
  std::vector<shot> shots;
  std::vector<std::string> failures;
};
const gallery& shoot_gallery();

}  // namespace corevia::sdl::testing_gallery
