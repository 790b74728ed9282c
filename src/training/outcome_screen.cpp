/*
 * Carries the behaviour common to the outcome screens, while a derived class supplies the message
 * and says whether sharing is offered. Presses act only after the lock opens, and Continue leads
 * to the records.
 */
#include "training/outcome_screen.h"

#include "services/level_share.h"
#include "shell/app.h"
#include "shell/press_zone.h"

namespace corevia {

namespace {

constexpr press_zone kShareBand{between(700, 800), any()};
constexpr press_zone kContinueBand{between(800, 900), any()};

}  // namespace

void outcome_screen::created() {
  con.close();
  // Timer 0 is what opens the lock again in timer_ran_out; without it neither band would ever
  // respond.
  arm(0, kLockFrames);
}

void outcome_screen::timer_ran_out(int timer) {
  if (timer == 0) con.open();
}

void outcome_screen::pressed(double x, double y) {
  if (con && offers_share_ && kShareBand.contains(x, y)) app_.create<level_share>();
  if (con && kContinueBand.contains(x, y)) {
    app_.switch_scene(scene::record);
    if (offers_share_) app_.end_all(level_share::kKind);
  }
  app_.click();
}

void outcome_screen::drawn() {
  pen& p = app_.draw();
  draw_screen_title(p, app_.state().title);
  p.font(font_slot::body);
  p.text(320, 350, message());
  p.image("continue", 0, 320, 850);
  if (offers_share_) p.image("fb", 0, 320, 750);
}

}  // namespace corevia
