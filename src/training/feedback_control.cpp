/*
 * Logs the training day as soon as the screen is created, so the day counts even if no answer is
 * ever pressed. The answer, taken once the lock has opened, only decides the progress code to
 * store and the outcome screen that follows. One table of answers serves both the press test and
 * the listed buttons, which keeps the two in step.
 */
#include "training/feedback_control.h"

#include <array>

#include "core/date_time.h"
#include "core/number_text.h"
#include "core/save_keys.h"
#include "shell/press_zone.h"
#include "shell/scene_host.h"
#include "training/outcome_control.h"
#include "training/workout_reminder.h"

namespace corevia {

namespace {

struct answer_band {
  press_zone zone;
  feedback_answer answer;
};

// The lower bounds of just right and too easy are inclusive.
constexpr std::array<answer_band, 3> kAnswers{{
    {{between(600, 700), any(), "Too Hard"}, feedback_answer::too_hard},
    {{from_including(700, 800), any(), "Just Right"}, feedback_answer::just_right},
    {{from_including(800, 900), any(), "Too Easy"}, feedback_answer::too_easy},
}};

}  // namespace

feedback_control::feedback_control(scene_host& host, const screen_context& context)
    : controller(host), state_(context.state), store_(context.store), os_(context.os), pen_(context.draw) {}

void feedback_control::created() {
  lock_.close(*this);
  global_state& s = state_;
  auto file = store_.open();
  const date_time now = os_.clock.now();
  // Set before log_day, which takes it as an argument.
  s.nextworkout = add_days(now, 1);
  // Logged at the log's next index, whatever the file holds by then.
  s.daysfollowed = file.log_day(date_text(now), s.dailytotal, s.nextworkout);
  file.close();
  schedule_workout_reminder(os_);
}

void feedback_control::timer_ran_out(int timer) { lock_.timer_ran_out(timer); }

void feedback_control::answer(feedback_answer given) {
  const auto next = next_progress(state_.progress, given);
  // A code outside the programme stays as it is stored; the day is done.
  if (next) {
    auto file = store_.open();
    // Passes the code the answer was given for and the code it leads to: 112 answered too easy
    // passes 112 and 122.
    file.feedback(state_.progress, next->code);
    file.close();
  }
  host_.create<outcome_control>(next ? next->outcome : day_outcome::day_done);
  end();
}

void feedback_control::pressed(double x, double y) {
  // answer() ends this screen, so alive() keeps a later band from answering the same press a
  // second time. While the lock is closed no band is tested, but the press still clicks.
  if (lock_)
    for (const answer_band& band : kAnswers)
      if (alive() && band.zone.contains(x, y)) answer(band.answer);
  host_.click();
}

void feedback_control::actions(action_list& out) const {
  for (const answer_band& band : kAnswers) out.button(band.zone);
}

void feedback_control::drawn() {
  pen& p = pen_;
  draw_screen_title(p, state_.title);
  p.font(font_slot::body);
  p.text(320, 350,
         "Just like a real personal trainer,\r\n"
         "the app adjusts the exercise regimen based on \r\n"
         "how taxing you think the number of sit ups were, \r\n"
         "which you just completed");
  p.image("too_hard", 0, 320, 650);
  p.image("just_right", 0, 320, 750);
  p.image("too_easy", 0, 320, 850);
}

}  // namespace corevia
