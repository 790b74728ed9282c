/*
 * Asks for confirmation before wiping the saved data. Either button ends in a restart: one removes
 * the save first, the other flushes it.
 */
#include "settings/reset_control.h"

#include <array>

#include "settings/settings_frame.h"
#include "shell/scene_host.h"
#include "shell/press_zone.h"

namespace corevia {

void reset_control::created() { lock_.close(*this); }

void reset_control::timer_ran_out(int timer) { lock_.timer_ran_out(timer); }

// One table serves both pressed and actions; being static, it can be returned by reference.
const std::array<zone_action<reset_control>, 2>& reset_control::zones() {
  static constexpr std::array<zone_action<reset_control>, 2> kZones{{
      {{between(700, 800), any(), "Reset Everything"}, &reset_control::reset_everything},
      {{between(800, 900), any(), "Main Menu"}, &reset_control::main_menu},
  }};
  return kZones;
}

void reset_control::actions(action_list& out) const { out.buttons(zones()); }

void reset_control::pressed(double x, double y) {
  // The lock closed in created holds back the zones, but the click below still happens.
  if (lock_) act_on_zones(*this, zones(), x, y);
  host_.click();
}

void reset_control::reset_everything() {
  store_.remove();
  // The next workout held in memory is reset too, since removing the file does not touch state_.
  state_.nextworkout = clock_.now();
  host_.restart();
}

void reset_control::main_menu() {
  // A restart is an end of the app as well: the last try, as at any end.
  store_.flush();
  host_.restart();
}

void reset_control::drawn() {
  pen& p = pen_;
  draw_settings_frame(p, state_);
  p.font(font_slot::heading);
  p.text(320, 380, "Are You Sure \r\nYou Want To Reset Everything?");
}

}  // namespace corevia
