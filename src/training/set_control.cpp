#include "training/set_control.h"

#include "core/number_text.h"
#include "core/save_keys.h"
#include "shell/app.h"
#include "shell/press_zone.h"
#include "training/feedback_control.h"
#include "training/rest_control.h"
#include "training/tutorial_control.h"

namespace corevia {

namespace {

constexpr press_zone kDoneBand{between(800, 900), any()};
constexpr press_zone kTutorialBand{between(700, 800), any()};

}  // namespace

void set_control::created() {
  Done.close();
  checked = false;
  arm(0, kLockFrames);
  global_state& s = app_.state();
  s.dailytotal = s.set1 + s.set2 + s.set3;
}

void set_control::timer_ran_out(int timer) {
  if (timer == 0) Done.open();
}

void set_control::add_to_total(double count) {
  auto file = app_.store().open();
  app_.state().total = file.read_real(save_keys::kSave1, save_keys::kTotal, 0);
  file.write_real(save_keys::kSave1, save_keys::kTotal, app_.state().total + count);
  file.close();
}

void set_control::pressed(double x, double y) {
  global_state& s = app_.state();
  if (Done && kDoneBand.contains(x, y)) {
    if (!checked && s.set == 1) {
      s.display = s.set2;
      s.set = 2;
      checked = true;
      app_.create<rest_control>();
      add_to_total(s.set1);
    }
    if (!checked && s.set == 2) {
      s.display = s.set3;
      s.set = 3;
      checked = true;
      app_.create<rest_control>();
      add_to_total(s.set2);
    }
    if (!checked && s.set == 3) {
      app_.create<feedback_control>();
      add_to_total(s.set3);
    }
    end();
  }
  if (Done && kTutorialBand.contains(x, y)) {
    app_.create<tutorial_control>(static_cast<int>(s.set));
    end();
  }
  app_.click();
}

void set_control::drawn() {
  const global_state& s = app_.state();
  pen& p = app_.draw();
  p.align(text_align::center);
  p.font(font_slot::heading);
  p.text(320, 285, "Please Complete");
  p.font(font_slot::number);
  p.text(320, 400, whole_text(s.display));
  const int set = static_cast<int>(s.set);
  static constexpr std::string_view kSetImages[] = {"1_200", "2_200", "3_200"};
  if (set >= 1 && set <= 3) p.image(kSetImages[set - 1], 0, 320, 580);
  p.image("tutorial", 0, 320, 750);
  p.image("done", 0, 320, 850);
}

}  // namespace corevia
