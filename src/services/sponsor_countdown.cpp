#include "services/sponsor_countdown.h"

#include <string>

#include "shell/app.h"

namespace corevia {

void sponsor_countdown::created() {
  timer = kSeconds;
  arm(0, kTickFrames);
}

void sponsor_countdown::timer_ran_out(int t) {
  if (t != 0) return;
  arm(0, kTickFrames);
  timer -= 1;
  if (timer == 0) {
    app_.os().ads.show_interstitial();
    end();
  }
}

void sponsor_countdown::drawn() {
  pen& p = app_.draw();
  p.image("bg", 0, 320, 480);
  draw_countdown(p, "Sponsor Message In", timer);
}

}  // namespace corevia
