// Which canvas point a press on the output lands on, for every runtime that
// shows the canvas fitted into an output (the window, the page's canvas).
#pragma once

#include <optional>

#include "platform/platform.h"
#include "runtimes/common/layout/geometry.h"

namespace corevia {

// A point of the output (pixels) on the canvas; nothing when it lies in a
// bar, off the output, or is not a number.
std::optional<press> press_on_canvas(const canvas_fit& fit, double px, double py);

}  // namespace corevia
