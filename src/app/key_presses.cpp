#include "app/key_presses.h"

#include <algorithm>
#include <array>

namespace corevia {

namespace {

// Controllers that live beside the screen in front and take no presses.
constexpr std::array<std::string_view, 4> kSideKinds{
    "ads_control", "sponsor_countdown", "level_share", "record_share"};

struct key_press_entry {
  std::string_view screen;
  app_key key;
  press at;  // the centre of the button the key stands for
};

// Enter and Space press a screen's main button, Escape its way back where
// it has one; 1 to 3 answer the feedback; Left and Right turn the record
// pages. Each press is the centre of the button as drawn, inside its zone.
// No key stands for a choice that cannot be undone (reset everything) or
// for leaving the app for an address.
constexpr auto kKeyTable = std::to_array<key_press_entry>({
    {"start_control", app_key::enter, {320, 550}},   // Start Training
    {"start_control", app_key::space, {320, 550}},
    {"training_control", app_key::enter, {320, 750}},  // Start Today
    {"training_control", app_key::space, {320, 750}},
    {"training_control", app_key::escape, {320, 850}},  // Main Menu
    {"set_control", app_key::enter, {320, 850}},  // Done
    {"set_control", app_key::space, {320, 850}},
    {"rest_control", app_key::enter, {320, 850}},  // Continue
    {"rest_control", app_key::space, {320, 850}},
    {"tutorial_control", app_key::enter, {320, 750}},  // Continue
    {"tutorial_control", app_key::space, {320, 750}},
    {"tutorial_control", app_key::escape, {320, 850}},  // Done: back to the set
    {"feedback_control", app_key::digit_1, {320, 650}},  // Too Hard
    {"feedback_control", app_key::digit_2, {320, 750}},  // Just Right
    {"feedback_control", app_key::digit_3, {320, 850}},  // Too Easy
    {"day_done_control", app_key::enter, {320, 850}},  // Continue
    {"day_done_control", app_key::space, {320, 850}},
    {"level_done_control", app_key::enter, {320, 850}},
    {"level_done_control", app_key::space, {320, 850}},
    {"program_done_control", app_key::enter, {320, 850}},
    {"program_done_control", app_key::space, {320, 850}},
    {"record_control", app_key::enter, {320, 850}},  // Continue: the main menu
    {"record_control", app_key::space, {320, 850}},
    {"record_control", app_key::escape, {320, 850}},
    {"record_control", app_key::right, {510, 641}},  // Next >>>
    {"record_control2", app_key::enter, {320, 850}},
    {"record_control2", app_key::space, {320, 850}},
    {"record_control2", app_key::escape, {320, 850}},
    {"record_control2", app_key::left, {230, 672}},  // <<< Previous
    {"record_control2", app_key::right, {510, 672}},  // Next >>>
    {"record_control3", app_key::enter, {320, 850}},
    {"record_control3", app_key::space, {320, 850}},
    {"record_control3", app_key::escape, {320, 850}},
    {"record_control3", app_key::left, {230, 672}},
    {"record_control3", app_key::right, {510, 672}},
    {"record_control4", app_key::enter, {320, 850}},
    {"record_control4", app_key::space, {320, 850}},
    {"record_control4", app_key::escape, {320, 850}},
    {"record_control4", app_key::left, {230, 668}},  // its band ends at 675
    {"setting_control", app_key::escape, {320, 850}},  // Main Menu
    {"reset_control", app_key::escape, {320, 850}},  // No: the main menu
});

}  // namespace

std::optional<press> key_press(const std::vector<std::string_view>& live_kinds, app_key key) {
  // The screen in front is the newest that is not a side controller.
  const auto front = std::find_if(live_kinds.rbegin(), live_kinds.rend(), [](std::string_view k) {
    return std::find(kSideKinds.begin(), kSideKinds.end(), k) == kSideKinds.end();
  });
  if (front == live_kinds.rend()) return std::nullopt;
  for (const key_press_entry& e : kKeyTable)
    if (e.screen == *front && e.key == key) return e.at;
  return std::nullopt;
}

}  // namespace corevia
