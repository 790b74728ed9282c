#include "app/scene_table.h"

#include "menu/start_control.h"
#include "records/record_control.h"
#include "services/ads_control.h"
#include "settings/setting_control.h"
#include "training/training_control.h"

namespace corevia {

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
