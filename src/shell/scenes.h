// The app's four scenes. Entering a scene starts it afresh with its first
// screen.
#pragma once

#include <string_view>

namespace corevia {

enum class scene { start, training, record, setting };

std::string_view scene_name(scene s);

}  // namespace corevia
