// The scene table: which screens each scene opens with. The one place that
// knows every first screen.
#pragma once

#include "shell/app.h"

namespace corevia {

void open_scene(app& a, scene s);

}  // namespace corevia
