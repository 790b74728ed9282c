/*
 * Runs the closing screen of a training day from one table row, picked by outcome when the screen
 * is constructed. The row fixes the screen's kind, its message and whether sharing is offered, and
 * the press, drawing and button methods all consult that same flag. A new outcome therefore needs
 * a row here rather than another class.
 */
#include "training/outcome_control.h"

#include <array>

#include "core/number_text.h"
#include "services/level_share.h"
#include "shell/press_zone.h"
#include "shell/scene_host.h"

namespace corevia {

// A row holds a function instead of finished text because two of the messages depend on live
// values: the level, and whether a save is still pending. The unused parameters in the message
// functions keep one signature for the whole table.
struct outcome_control::outcome_row {
  day_outcome outcome;
  std::string_view kind;
  bool offers_share;
  std::string (*message)(const global_state& s, const save_store& store);
};

namespace {

std::string day_done_message(const global_state&, const save_store& store) {
  // Said only while it is true: a save the device refused is kept and
  // tried again, and the screen says so in the same place.
  if (store.unsaved())
    return "You're done for today!\r\n"
           "Your feedback could not be saved: your device's\r\n"
           "storage refused it. Corevia will try again. Remember\r\n"
           "to take a day of rest before your next training day";
  return "You're done for today!\r\n"
         "Your feedback has been stored to adapt the program\r\n"
         "to your preferences. Remember to take a day of rest\r\n"
         "before your next training day";
}

std::string level_done_message(const global_state& s, const save_store&) {
  return "Congratulations! \r\n"
         "You've already completed Level " + whole_text(s.level) + " !\r\n"
         "Be proud of yourself and \r\n"
         "share this achievement to your friends!";
}

std::string program_done_message(const global_state&, const save_store&) {
  return "Congratulations! \r\n"
         "You have justed completed our 8 level program.\r\n"
         "To continue training, you can choose a harder level\r\n"
         "in the setting section.";
}

constexpr std::array<outcome_control::outcome_row, 3> kOutcomes{{
    {day_outcome::day_done, "day_done_control", false, &day_done_message},
    {day_outcome::level_done, "level_done_control", true, &level_done_message},
    {day_outcome::program_done, "program_done_control", true, &program_done_message},
}};

// Matches on the outcome field, so rows may be reordered, except that the first must stay
// day_done: it is the fallback for an outcome without a row. The reference points into a static
// table, so a screen can hold it for its whole life.
const outcome_control::outcome_row& screen_for(day_outcome outcome) {
  for (const auto& s : kOutcomes)
    if (s.outcome == outcome) return s;
  return kOutcomes[0];
}

constexpr press_zone kShareBand{between(700, 800), any(), "Share"};
constexpr press_zone kContinueBand{between(800, 900), any(), "Continue"};

}  // namespace

outcome_control::outcome_control(scene_host& host, const screen_context& context, day_outcome outcome)
    : controller(host),
      screen_(screen_for(outcome)),
      state_(context.state),
      store_(context.store),
      pen_(context.draw) {}

std::string_view outcome_control::kind() const { return screen_.kind; }

// Built anew at each draw, so the day-done text changes from the refused save to the stored one as
// soon as the store reports nothing unsaved.
std::string outcome_control::message() const { return screen_.message(state_, store_); }

void outcome_control::created() { lock_.close(*this); }

void outcome_control::timer_ran_out(int timer) { lock_.timer_ran_out(timer); }

void outcome_control::pressed(double x, double y) {
  // Sharing does not end this screen, so Continue stays available afterwards. A press at height
  // 750 shares on the level and programme screens but only clicks on the day-done screen.
  if (lock_ && screen_.offers_share && kShareBand.contains(x, y)) host_.create<level_share>();
  if (lock_ && kContinueBand.contains(x, y)) {
    host_.switch_scene(scene::record);
    // A share started from here must not linger once the records are opened.
    if (screen_.offers_share) host_.end_all<level_share>();
  }
  host_.click();
}

void outcome_control::actions(action_list& out) const {
  if (screen_.offers_share) out.button(kShareBand);
  out.button(kContinueBand);
}

void outcome_control::drawn() {
  draw_screen_title(pen_, state_.title);
  pen_.font(font_slot::body);
  pen_.text(320, 350, message());
  pen_.image("continue", 0, 320, 850);
  if (screen_.offers_share) pen_.image("fb", 0, 320, 750);
}

}  // namespace corevia
