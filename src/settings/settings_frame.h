// What the settings screen and the reset confirmation both show: the
// "Tavoro" heading and the reset and main-menu buttons in the same places.
#pragma once

#include "core/global_state.h"
#include "shell/drawing.h"

namespace corevia {

inline void draw_settings_frame(pen& p, const global_state& s) {
  draw_screen_title(p, "Tavoro " + s.title);
  p.image("main_menu", 0, 320, 850);
  p.image("reset_everthing", 0, 320, 750);
}

}  // namespace corevia
