/*
 * Runs the first record page. Creation copies the saved total and day count into the shared state,
 * and drawn shows them from there, with the log rows added by draw_log. A press in the lower band
 * moves on to the second page.
 */
#include "records/record_control.h"

#include "core/date_time.h"
#include "core/number_text.h"
#include "core/save_keys.h"
#include "records/record_control2.h"
#include "shell/app.h"

namespace corevia {

void record_control::created() {
  record_page::created();
  global_state& s = app_.state();
  auto file = app_.store().open();
  // Both values default to 0, so a save without them shows zero totals.
  s.total = file.read_real(save_keys::kSave1, save_keys::kTotal, 0);
  s.daysfollowed = file.read_count(save_keys::kSave1, save_keys::kDay, 0);
  file.close();
}

void record_control::pressed(double x, double y) {
  static constexpr std::array<zone_action<record_control>, 3> kZones{{
      {kMainMenuBand, &record_control::main_menu},
      {kShareBand, &record_control::share},
      {{between(600, 699), any()}, &record_control::next_page},
  }};
  // Zones act before the click here; pages 2 to 4 click first.
  if (lock_) act_on_zones(*this, kZones, x, y);
  app_.click();
}

void record_control::next_page() {
  // The next page is created before this one ends.
  app_.create<record_control2>();
  end();
}

void record_control::drawn() {
  const global_state& s = app_.state();
  pen& p = app_.draw();
  draw_heading(p);
  p.text(230, 330, "Total Number of Sit Ups Done");
  p.text(510, 330, whole_text(s.total));
  p.text(230, 360, "Total Number of Training Days");
  p.text(510, 360, whole_text(s.daysfollowed));
  p.text(230, 390, "Next Training Day");
  p.text(510, 390, date_text(s.nextworkout));
  draw_log(p);
  p.text(230, 450, "Last 35 Training Days");
  p.text(510, 630, "Next >>>");
  p.text(510, 450, "Sit Ups Done");
  draw_buttons(p);
}

}  // namespace corevia
