/*
 * Maps a scene to its fixed lowercase name; a value outside the enum gives "start".
 */
#include "shell/scenes.h"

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

}  // namespace corevia
