/*
 * Runs the last record page, which leads back to the third page but has no zone for a next one.
 */
#include "records/record_control4.h"

#include "records/record_control3.h"
#include "shell/app.h"

namespace corevia {

void record_control4::pressed(double x, double y) {
  // Previous is shorter here than on pages 2 and 3.
  static constexpr std::array<zone_action<record_control4>, 3> kZones{{
      {kMainMenuBand, &record_control4::main_menu},
      {kShareBand, &record_control4::share},
      {{between(645, 675), below(370)}, &record_control4::previous_page},
  }};
  app_.click();
  if (lock_) act_on_zones(*this, kZones, x, y);
}

void record_control4::previous_page() {
  app_.create<record_control3>();
  end();
}

// False here, where pages 2 and 3 pass true: no page follows.
void record_control4::drawn() { draw_older_page(false); }

}  // namespace corevia
