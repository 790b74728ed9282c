/*
 * Loads the saved progress into the shared state, derives today's sets from it and hands over to
 * the set screen. On first use it also shows the fitness-test prompt, whose answer arrives later
 * through dialog_answered and may place the user at another starting code. The sets are derived
 * again every frame, so a new code reaches the screen without further steps.
 */
#include "training/training_control.h"

#include <array>

#include "core/number_text.h"
#include "core/save_keys.h"
#include "shell/scene_host.h"
#include "shell/press_zone.h"
#include "training/set_control.h"
#include "training/set_table.h"

namespace corevia {

// Both comparisons are strict: 10 still gives 111, 20 still gives 112 and 21 gives 113.
int placement_for(double n) {
  if (n > 20) return 113;
  if (n > 10) return 112;
  return 111;
}

training_control::training_control(scene_host& host, const screen_context& context)
    : controller(host),
      state_(context.state),
      store_(context.store),
      prompt_(context.os.prompt),
      pen_(context.draw) {}

void training_control::created() {
  global_state& s = state_;
  {
    // The block ends the file object's life before the prompt is shown.
    auto file = store_.open();
    s.firsttime = file.read_real(save_keys::kSave1, save_keys::kFirsttime, 1);
    s.progress = file.read_real(save_keys::kSave1, save_keys::kProgress, 111);
    s.total = file.read_real(save_keys::kSave1, save_keys::kTotal, 0);
    s.daysfollowed = file.day_count();
  }
  // These values stand when the stored code has no row in the set table, and equal the row for
  // code 111. every_frame() overwrites them for a valid code, so they must come before it.
  s.set1 = 4;
  s.set2 = 3;
  s.set3 = 3;
  s.level = 1;
  // A start press can come in the screen's very first frame, before any
  // every-frame step: derive today's sets now so it hands over the right ones.
  every_frame();
  // The id is kept so that the answer can be matched to this prompt.
  if (s.firsttime == 1) prompt_id_ = prompt_.show(kFitnessTestText, kFitnessTestDefault);
}

void training_control::every_frame() {
  global_state& s = state_;
  if (const auto sets = sets_for(s.progress)) {
    s.set1 = sets->set1;
    s.set2 = sets->set2;
    s.set3 = sets->set3;
    // Integer division leaves the hundreds digit: 233 gives level 2.
    s.level = static_cast<int>(s.progress) / 100;
  }
}

void training_control::dialog_answered(const prompt_answer& answer) {
  // Ignores answers that come before a prompt was shown, belong to another prompt or lack a
  // positive status; progress then keeps the loaded code.
  if (!prompt_id_ || answer.id != *prompt_id_ || answer.status <= 0) return;
  global_state& s = state_;
  s.beginningset = answer.value;
  auto file = store_.open();
  // A placement never replaces a code the file holds from the test before.
  s.progress = file.place(placement_for(s.beginningset));
  file.close();
}

// The table sits inside a member function because its handlers are private. Presses and listed
// buttons both use it, so they cannot drift apart.
const std::array<zone_action<training_control>, 2>& training_control::zones() {
  static constexpr std::array<zone_action<training_control>, 2> kZones{{
      {{between(700, 800), any(), "Start Today"}, &training_control::start_today},
      {{between(800, 900), any(), "Main Menu"}, &training_control::main_menu},
  }};
  return kZones;
}

void training_control::actions(action_list& out) const { out.buttons(zones()); }

void training_control::pressed(double x, double y) {
  act_on_zones(*this, zones(), x, y);
  host_.click();
}

void training_control::start_today() {
  global_state& s = state_;
  // The set screen draws display and decides by set which set was finished, so both need their
  // first values before it starts.
  s.display = s.set1;
  s.set = 1;
  end();
  host_.create<set_control>();
}

void training_control::main_menu() { host_.switch_scene(scene::start); }

void training_control::drawn() {
  const global_state& s = state_;
  pen& p = pen_;
  draw_screen_title(p, s.title);
  p.font(font_slot::heading);
  p.text(320, 350, "Progress of Level " + whole_text(s.level));
  if (const auto bar = bar_for(s.progress)) {
    p.image(bar->image, 0, 320, 450);
    p.ink(kWhite);
    p.text(320, 430, bar->percentage);
  }
  // Outside the bar's branch, so the lines below are black whether or not a bar was drawn in
  // white.
  p.ink(kBlack);
  p.text(320, 550, "Set Of Sit Ups For Today");
  p.text(120, 600, whole_text(s.set1) + "x");
  p.text(280, 600, whole_text(s.set2) + "x");
  p.text(420, 600, whole_text(s.set3) + "x");
  p.image("1_100", 0, 185, 620);
  p.image("2_100", 0, 345, 620);
  p.image("3_100", 0, 495, 620);
  p.image("start_today", 0, 320, 750);
  p.image("main_menu", 0, 320, 850);
}

}  // namespace corevia
