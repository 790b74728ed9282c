/*
 * Steps the user through the day's three sets, with the position kept in the shared state because
 * this screen ends and is created anew around each rest or tutorial. Finishing a set advances that
 * state, creates the next screen and saves the count. The third set leads to the feedback screen
 * instead of a rest.
 */
#include "training/set_control.h"

#include <array>

#include "core/number_text.h"
#include "core/save_keys.h"
#include "shell/press_zone.h"
#include "shell/scene_host.h"
#include "training/feedback_control.h"
#include "training/rest_control.h"
#include "training/tutorial_control.h"

namespace corevia {

namespace {

constexpr press_zone kDoneBand{between(800, 900), any(), "Done"};
constexpr press_zone kTutorialBand{between(700, 800), any(), "Tutorial"};

// Sets 1 and 2 lead to a rest and show the next set's count.
struct set_with_rest {
  // Member pointers let one loop serve both sets: the row names the count to add to the total and
  // the count to show next.
  int set;
  double global_state::*size;
  double global_state::*next_size;
};
constexpr std::array<set_with_rest, 2> kSetsWithRest{{
    {1, &global_state::set1, &global_state::set2},
    {2, &global_state::set2, &global_state::set3},
}};

}  // namespace

set_control::set_control(scene_host& host, const screen_context& context)
    : controller(host), state_(context.state), store_(context.store), pen_(context.draw) {}

void set_control::created() {
  finished_ = false;
  lock_.close(*this);
  global_state& s = state_;
  // Worked out again at each creation, so 4, 3 and 3 give 10 every time; the feedback screen logs
  // this value.
  s.dailytotal = s.set1 + s.set2 + s.set3;
}

void set_control::timer_ran_out(int timer) { lock_.timer_ran_out(timer); }

void set_control::add_to_total(double count) {
  auto file = store_.open();
  // The shared total takes whatever the file returns, so the two agree after each set.
  state_.total = file.add_to_total(count);
  file.close();
}

void set_control::finish_set() {
  global_state& s = state_;
  // Tested one after the other in the same press: set 1 raises `set` to 2
  // before set 2 is tested, and `finished_` is what stops it.
  for (const set_with_rest& r : kSetsWithRest) {
    if (finished_ || s.set != r.set) continue;
    // With sets of 4, 3 and 3, finishing set 1 leaves display at 3 and set at 2, then adds 4 to
    // the total. The count added comes from the row, as set has already moved on.
    s.display = s.*r.next_size;
    s.set = r.set + 1;
    finished_ = true;
    host_.create<rest_control>();
    add_to_total(s.*r.size);
  }
  if (!finished_ && s.set == 3) {
    host_.create<feedback_control>();
    add_to_total(s.set3);
  }
  end();
}

void set_control::pressed(double x, double y) {
  if (lock_ && kDoneBand.contains(x, y)) finish_set();
  if (lock_ && kTutorialBand.contains(x, y)) {
    // Neither set nor display changes here, so the user comes back to the same set.
    host_.create<tutorial_control>(static_cast<int>(state_.set));
    end();
  }
  host_.click();
}

void set_control::actions(action_list& out) const {
  out.button(kTutorialBand);
  out.button(kDoneBand);
}

void set_control::drawn() {
  const global_state& s = state_;
  pen& p = pen_;
  p.align(text_align::center);
  p.font(font_slot::heading);
  p.text(320, 285, "Please Complete");
  p.font(font_slot::number);
  p.text(320, 400, whole_text(s.display));
  const int set = static_cast<int>(s.set);
  static constexpr std::string_view kSetImages[] = {"1_200", "2_200", "3_200"};
  // The range check guards the array index; any other set number draws no picture.
  if (set >= 1 && set <= 3) p.image(kSetImages[set - 1], 0, 320, 580);
  p.image("tutorial", 0, 320, 750);
  p.image("done", 0, 320, 850);
}

}  // namespace corevia
