/*
 * Counts down on a repeating timer, then shows the interstitial and ends itself.
 */
#include "services/sponsor_countdown.h"

#include <string>

#include "shell/scene_host.h"

namespace corevia {

void sponsor_countdown::created() {
  seconds_left_ = kSeconds;
  arm(0, kTickFrames);
}

void sponsor_countdown::timer_ran_out(int t) {
  if (t != 0) return;
  // Each tick arms the next: with 2 seconds of 30 frames, the interstitial comes after 60.
  arm(0, kTickFrames);
  seconds_left_ -= 1;
  if (seconds_left_ == 0) {
    ads_.show_interstitial();
    end();
  }
}

void sponsor_countdown::drawn() {
  pen_.image("bg", 0, 320, 480);
  draw_countdown(pen_, "Sponsor Message In", seconds_left_);
}

}  // namespace corevia
