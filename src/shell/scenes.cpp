#include "shell/scenes.h"

#include "records/record_control.h"
#include "services/ads_control.h"
#include "settings/setting_control.h"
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
    case scene::record:
      // The ads controller comes second so its countdown draws over the page.
      a.create<record_control>();
      a.create<ads_control>();
      break;
    case scene::setting: a.create<setting_control>(); break;
  }
}

}  // namespace corevia
