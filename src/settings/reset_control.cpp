#include "settings/reset_control.h"

#include <array>

#include "settings/settings_frame.h"
#include "shell/app.h"
#include "shell/press_zone.h"

namespace corevia {

void reset_control::created() {
  lock_.close();
  arm(0, kLockFrames);
}

void reset_control::timer_ran_out(int timer) {
  if (timer == 0) lock_.open();
}

void reset_control::pressed(double x, double y) {
  static constexpr std::array<zone_action<reset_control>, 2> kZones{{
      {{between(700, 800), any()}, &reset_control::reset_everything},
      {{between(800, 900), any()}, &reset_control::main_menu},
  }};
  if (lock_) act_on_zones(*this, kZones, x, y);
  app_.click();
}

void reset_control::reset_everything() {
  app_.store().remove();
  app_.state().nextworkout = app_.os().clock.now();
  app_.restart();
}

void reset_control::main_menu() { app_.restart(); }

void reset_control::drawn() {
  pen& p = app_.draw();
  draw_settings_frame(p, app_.state());
  p.font(font_slot::heading);
  p.text(320, 380, "Are You Sure \r\nYou Want To Reset Everything?");
}

}  // namespace corevia
