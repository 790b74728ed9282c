#include "shell/scenes.h"

#include "shell/app.h"
#include "shell/start_control.h"
#include "training/training_control.h"

namespace corevia {

std::string_view scene_name(scene s) {
  switch (s) {
    case scene::start: return "start";
    case scene::training: return "training";
    case scene::record: return "record";
    case scene::setting: return "setting";
  }
  return "start";
}

void open_scene(app& a, scene s) {
  switch (s) {
    case scene::start: a.create<start_control>(); break;
    case scene::training: a.create<training_control>(); break;
    case scene::record: break;
    case scene::setting: break;
  }
}

}  // namespace corevia
