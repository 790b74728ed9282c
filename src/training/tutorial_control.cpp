/*
 * Pages through the tutorial for one exercise and returns to the set screen, either after the last
 * page or at once through Done. The pages come from static tables, and the page number counts from
 * 1. Turning a page closes the lock again, so each page needs its own press.
 */
#include "training/tutorial_control.h"

#include <array>

#include "shell/scene_host.h"
#include "shell/press_zone.h"
#include "training/set_control.h"

namespace corevia {

namespace {

constexpr std::array<tutorial_page, 3> kRegular{{
    {"Starting Position:", "1_startingposition"},
    {"Muscle Contraction:", "1_musclecontraction"},
    {"Muscle Involved:", "1_muscleinvolved"},
}};
constexpr std::array<tutorial_page, 3> kFeetOnBench{{
    {"Starting Position:", "2_startingposition"},
    {"Muscle Contraction:", "2_musclecontraction"},
    {"Muscle Involved:", "2_muscleinvolved"},
}};
constexpr std::array<tutorial_page, 4> kInnerChest{{
    {"Starting Position:", "3_startingposition"},
    {"Muscle Contraction:", "3_musclecontraction"},
    {"Muscle Contraction:", "3_musclecontraction2"},
    {"Muscle Involved:", "3_muscleinvolved"},
}};

// Tutorials may differ in length: the first two have three pages, the third has four. The paging
// code goes by the size, so a page can be added in its table alone.
const std::array<tutorial, 3> kTutorials{{
    {"Regular Push Up", kRegular},
    {"Feet On Bench Push Up", kFeetOnBench},
    {"Inner Chest Push Up", kInnerChest},
}};

constexpr press_zone kContinueBand{between(700, 800), any(), "Continue"};
constexpr press_zone kDoneBand{between(800, 900), any(), "Done"};

}  // namespace

const tutorial& tutorial_for(int number) {
  // Any number outside 1 to 3 shows the first tutorial, which also keeps the index below within
  // the table.
  if (number < 1 || number > 3) number = 1;
  return kTutorials[static_cast<std::size_t>(number - 1)];
}

void tutorial_control::created() {
  page_ = 1;
  lock_.close(*this);
}

void tutorial_control::timer_ran_out(int timer) { lock_.timer_ran_out(timer); }

void tutorial_control::back_to_set() {
  end();
  host_.create<set_control>();
}

void tutorial_control::pressed(double x, double y) {
  if (lock_ && kContinueBand.contains(x, y)) {
    lock_.close(*this);
    ++page_;
    // With three pages, the third Continue raises page_ to 4 and leaves. The screen must end here,
    // since drawn() would index past the last page.
    if (page_ == static_cast<int>(tutorial_.pages.size()) + 1) back_to_set();
  }
  // Done works with the lock closed too.
  if (alive() && kDoneBand.contains(x, y)) back_to_set();
  host_.click();
}

void tutorial_control::actions(action_list& out) const {
  out.button(kContinueBand);
  out.button(kDoneBand);
}

void tutorial_control::drawn() {
  pen& p = pen_;
  draw_screen_title(p, tutorial_.title);
  p.font(font_slot::body);
  const tutorial_page& shown = tutorial_.pages[static_cast<std::size_t>(page_ - 1)];
  p.text(320, 330, shown.heading);
  p.image(shown.picture, 0, 320, 530);
  p.image("continue", 0, 320, 750);
  p.image("done", 0, 320, 850);
}

}  // namespace corevia
