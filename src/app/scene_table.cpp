#include "app/scene_table.h"

#include "menu/start_control.h"
#include "records/record_page.h"
#include "services/ads_control.h"
#include "settings/setting_control.h"
#include "training/training_control.h"

namespace corevia {

void open_scene(scene_host& host, scene s) {
  switch (s) {
    case scene::start: host.create<start_control>(); break;
    case scene::training: host.create<training_control>(); break;
    case scene::record:
      // The ads controller is made with the first page and lives with the scene.
      host.create<record_page>(1);
      host.create<ads_control>();
      break;
    case scene::setting: host.create<setting_control>(); break;
  }
}

}  // namespace corevia
