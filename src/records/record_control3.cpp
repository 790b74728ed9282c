/*
 * Runs the third record page, linked both ways: a press can create the second or the fourth page
 * and end this one, while draw_older_page does the drawing.
 */
#include "records/record_control3.h"

#include "records/record_control2.h"
#include "records/record_control4.h"
#include "shell/app.h"

namespace corevia {

void record_control3::pressed(double x, double y) {
  static constexpr std::array<zone_action<record_control3>, 4> kZones{{
      {kMainMenuBand, &record_control3::main_menu},
      {kShareBand, &record_control3::share},
      {kNextBand, &record_control3::next_page},
      {kPreviousBand, &record_control3::previous_page},
  }};
  app_.click();
  if (lock_) act_on_zones(*this, kZones, x, y);
}

void record_control3::next_page() {
  app_.create<record_control4>();
  end();
}

void record_control3::previous_page() {
  app_.create<record_control2>();
  end();
}

// Pages 2 and 3, which have a page after them, pass true; page 4 passes false.
void record_control3::drawn() { draw_older_page(true); }

}  // namespace corevia
