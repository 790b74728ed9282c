#include "training/rest_control.h"

#include "core/number_text.h"
#include "shell/app.h"
#include "shell/press_zone.h"
#include "training/set_control.h"
#include "training/set_table.h"

namespace corevia {

void rest_control::created() {
  timer = rest_seconds_for(app_.state().progress).value_or(kFallbackRestSeconds);
  arm(0, kTickFrames);
  arm(1, kLockFrames);
  con.close();
}

void rest_control::back_to_set() {
  end();
  app_.create<set_control>();
}

void rest_control::timer_ran_out(int t) {
  if (t == 1) {
    con.open();
    return;
  }
  if (timer > 0) --timer;
  if (timer == 0) {
    // The user may be away from the screen, catching their breath.
    app_.os().audio.cue(sound_cue::rest_end);
    back_to_set();
  } else {
    arm(0, kTickFrames);
  }
}

void rest_control::pressed(double x, double y) {
  static constexpr press_zone kContinueBand{between(800, 900), any()};
  if (con && kContinueBand.contains(x, y)) back_to_set();
  app_.click();
}

void rest_control::drawn() {
  pen& p = app_.draw();
  draw_countdown(p, "Now Rest For", timer);
  p.image("continue", 0, 320, 850);
}

}  // namespace corevia
