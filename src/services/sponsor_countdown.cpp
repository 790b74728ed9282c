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
  p.ink(kBlack);
  p.align(text_align::center);
  p.image("bg", 0, 320, 480);
  p.font(font_slot::heading);
  p.text(320, 385, "Sponsor Message In");
  p.font(font_slot::number);
  p.text(320, 480, std::to_string(timer));
  p.font(font_slot::heading);
  p.text(320, 630, "Seconds");
}

}  // namespace corevia
