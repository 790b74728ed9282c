/*
 * Counts a rest down one second per tick and then returns to the set screen, which finds its next
 * set already in the shared state. Continue takes the same way back early, without the sound cue.
 */
#include "training/rest_control.h"

#include "shell/press_zone.h"
#include "shell/scene_host.h"
#include "training/set_control.h"
#include "training/set_table.h"

namespace corevia {

rest_control::rest_control(scene_host& host, const screen_context& context)
    : controller(host), state_(context.state), audio_(context.os.audio), pen_(context.draw) {}

void rest_control::created() {
  // Stage decides the length: code 121 is stage 2 and rests 90 seconds.
  seconds_left_ = rest_seconds_for(state_.progress).value_or(kFallbackRestSeconds);
  arm(kTickTimer, kTickFrames);
  lock_.close(*this);
}

void rest_control::back_to_set() {
  end();
  host_.create<set_control>();
}

void rest_control::timer_ran_out(int timer) {
  // The lock sees the timer first and claims its own, so only timer 0 moves the countdown.
  if (lock_.timer_ran_out(timer) || timer != kTickTimer) return;
  if (seconds_left_ > 0) --seconds_left_;
  if (seconds_left_ == 0) {
    // The user may be away from the screen, catching their breath.
    audio_.cue(sound_cue::rest_end);
    back_to_set();
  } else {
    // Each tick arms the next; at zero none is armed, so the cue sounds once.
    arm(kTickTimer, kTickFrames);
  }
}

namespace {

constexpr press_zone kContinueBand{between(800, 900), any(), "Continue"};

}  // namespace

void rest_control::actions(action_list& out) const { out.button(kContinueBand); }

void rest_control::pressed(double x, double y) {
  if (lock_ && kContinueBand.contains(x, y)) back_to_set();
  host_.click();
}

void rest_control::drawn() {
  draw_countdown(pen_, "Now Rest For", seconds_left_);
  pen_.image("continue", 0, 320, 850);
}

}  // namespace corevia
