// The scene table: which screens each scene opens with. The one place that
// knows every first screen.
#pragma once

#include "shell/scene_host.h"

namespace corevia {

void open_scene(scene_host& host, scene s);

}  // namespace corevia
