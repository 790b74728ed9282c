/*
 * Runs the second record page: a press either opens a neighbouring page or goes to the shared menu
 * and share actions, and drawing is left to draw_older_page.
 */
#include "records/record_control2.h"

#include "records/record_control.h"
#include "records/record_control3.h"
#include "shell/app.h"

namespace corevia {

void record_control2::pressed(double x, double y) {
  static constexpr std::array<zone_action<record_control2>, 4> kZones{{
      {kMainMenuBand, &record_control2::main_menu},
      {kShareBand, &record_control2::share},
      {kNextBand, &record_control2::next_page},
      {kPreviousBand, &record_control2::previous_page},
  }};
  app_.click();
  // The click above happens even when lock_ keeps the zones from acting.
  if (lock_) act_on_zones(*this, kZones, x, y);
}

void record_control2::next_page() {
  app_.create<record_control3>();
  end();
}

void record_control2::previous_page() {
  app_.create<record_control>();
  end();
}

void record_control2::drawn() { draw_older_page(true); }

}  // namespace corevia
