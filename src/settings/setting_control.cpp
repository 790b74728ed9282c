/*
 * Runs the settings screen from two constant tables, one for what each press zone does and one for
 * where the digit pictures go. A press on a digit goes through the save store, and the code that
 * comes back replaces the progress in the shared state. Drawing and the action list both decode
 * that shared value afresh, so the marked choice follows it without a copy kept here.
 */
#include "settings/setting_control.h"

#include <array>

#include "core/progress_code.h"
#include "core/save_keys.h"
#include "settings/reset_control.h"
#include "settings/settings_frame.h"
#include "shell/scene_host.h"
#include "shell/press_zone.h"

namespace corevia {

namespace {

enum class setting_press { main_menu, digit, reset };

// `which` and `value` count only for digit rows; the other rows leave them at their defaults.
struct setting_zone {
  press_zone zone;
  setting_press what;
  setting_control::digit which = setting_control::digit::difficulty;
  int value = 0;
};

using digit = setting_control::digit;

constexpr bounds kDifficultyRow = between(400, 460);
constexpr bounds kLevelRow = between(570, 630);

// Bounds are strict and the zones don't overlap, so one press acts on at most one row: y = 800
// hits neither Main Menu nor Reset Everything, and x = 123 falls between Level 1 and Level 2.
constexpr std::array<setting_zone, 13> kZones{{
    {{between(800, 900), any(), "Main Menu"}, setting_press::main_menu},
    {{kDifficultyRow, between(60, 220), "Easy"}, setting_press::digit, digit::difficulty, 1},
    {{kDifficultyRow, between(240, 400), "Normal"}, setting_press::digit, digit::difficulty, 2},
    {{kDifficultyRow, between(420, 580), "Hard"}, setting_press::digit, digit::difficulty, 3},
    {{kLevelRow, between(60, 120), "Level 1"}, setting_press::digit, digit::level, 1},
    {{kLevelRow, between(127, 187), "Level 2"}, setting_press::digit, digit::level, 2},
    {{kLevelRow, between(194, 254), "Level 3"}, setting_press::digit, digit::level, 3},
    {{kLevelRow, between(261, 321), "Level 4"}, setting_press::digit, digit::level, 4},
    {{kLevelRow, between(328, 388), "Level 5"}, setting_press::digit, digit::level, 5},
    {{kLevelRow, between(394, 454), "Level 6"}, setting_press::digit, digit::level, 6},
    {{kLevelRow, between(460, 520), "Level 7"}, setting_press::digit, digit::level, 7},
    {{kLevelRow, between(526, 586), "Level 8"}, setting_press::digit, digit::level, 8},
    {{between(700, 800), any(), "Reset Everything"}, setting_press::reset},
}};

// Each position is the middle of the matching zone in kZones: Easy spans x 60 to 220 and y 400 to
// 460, hence 140, 430. Moving a button means changing both tables.
struct digit_button {
  std::string_view image;
  digit which;
  int value;
  double x, y;
};

// The display list keeps views of the names: they live in this table.
constexpr std::array<digit_button, 11> kButtons{{
    {"easy", digit::difficulty, 1, 140, 430},
    {"normal", digit::difficulty, 2, 320, 430},
    {"hard", digit::difficulty, 3, 500, 430},
    {"1", digit::level, 1, 90, 600},
    {"2", digit::level, 2, 157, 600},
    {"3", digit::level, 3, 224, 600},
    {"4", digit::level, 4, 291, 600},
    {"5", digit::level, 5, 358, 600},
    {"6", digit::level, 6, 424, 600},
    {"7", digit::level, 7, 490, 600},
    {"8", digit::level, 8, 556, 600},
}};

}  // namespace

// Replaces the progress held in the shared state with the stored one before this screen is first
// drawn.
void setting_control::created() {
  auto file = store_.open();
  state_.progress = file.read_real(save_keys::kSave1, save_keys::kProgress, kDefaultProgress);
  file.close();
}

void setting_control::pressed(double x, double y) {
  for (const setting_zone& z : kZones) {
    if (!z.zone.contains(x, y)) continue;
    switch (z.what) {
      // The switch waits for the end of the frame, so this screen is still drawn once more.
      case setting_press::main_menu: host_.switch_scene(scene::start); break;
      case setting_press::digit: set_digit(z.which, z.value); break;
      case setting_press::reset:
        // The new controller doesn't get this press, and end() only marks this one as ended, so
        // the click below still runs on a live object.
        host_.create<reset_control>();
        end();
        break;
    }
  }
  // Outside the loop, so a press that hits no zone clicks too.
  host_.click();
}

void setting_control::set_digit(digit which, int value) {
  double& progress = state_.progress;
  // A code outside the programme is left as it is stored.
  if (!progress_code::from(progress)) return;
  auto file = store_.open();
  // Presses run before drawing, so the mark moves to the new choice in the same frame.
  progress = which == digit::difficulty ? file.set_difficulty(value) : file.set_level(value);
  file.close();
}

void setting_control::actions(action_list& out) const {
  // The marked choices are the current code's digits; a code outside the
  // programme marks none.
  const auto code = progress_code::from(state_.progress);
  for (const setting_zone& z : kZones) {
    if (z.what != setting_press::digit) {
      out.button(z.zone);
      continue;
    }
    // Table values start at 1, so 0 matches no toggle. Difficulty 2 with level 5 marks Normal and
    // Level 5.
    const int current = !code ? 0 : z.which == digit::difficulty ? code->difficulty : code->level;
    out.toggle(z.zone, z.value == current);
  }
}

void setting_control::drawn() {
  pen& p = pen_;
  // Comes first because it leaves the pen on the centred title font; the headings below need their
  // own font and alignment.
  draw_settings_frame(p, state_);
  p.font(font_slot::heading);
  p.align(text_align::left);
  p.text(230, 330, "Adjust Difficulty");
  p.text(230, 500, "Adjust Level");
  const auto code = progress_code::from(state_.progress);
  if (!code) return;
  for (const digit_button& b : kButtons) {
    const int current = b.which == digit::difficulty ? code->difficulty : code->level;
    // Picture frame 0 shows the current choice, frame 1 the others.
    p.image(b.image, b.value == current ? 0 : 1, b.x, b.y);
  }
}

}  // namespace corevia
