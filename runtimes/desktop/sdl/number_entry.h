// The integer prompt's dialog, as logic: the entry being edited, the keys
// that edit it, and where the on-screen keypad's buttons are.
//
// Supports: whole numbers of at most 4 digits; the default shown selected,
// so the first digit typed replaces it (Delete clears it); Delete, OK
// (only while the entry is not empty) and Cancel. Does not: negative or
// fractional numbers, moving a caret inside the entry. No SDL.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "runtimes/common/entry_key.h"
#include "runtimes/common/layout/geometry.h"

namespace corevia::sdl {

struct entry_outcome {
  bool confirmed = false;
  double value = 0;
};

class number_entry {
 public:
  static constexpr std::size_t kMaxDigits = 4;

  explicit number_entry(int default_value);

  // A key; `digit` is 0..9 for entry_key::digit. An outcome when the key
  // closes the dialog (OK with a number, or Cancel).
  std::optional<entry_outcome> key(entry_key k, int digit = 0);

  const std::string& entry() const { return entry_; }
  // The entry is the untouched default, shown selected.
  bool selected() const { return selected_; }
  bool ok_enabled() const { return !entry_.empty(); }

 private:
  std::string entry_;
  bool selected_ = true;
};

// The dialog's buttons, in canvas units. The keypad sits at fixed places so
// a press can be told apart without knowing how long the text is.
struct dialog_button {
  entry_key key;
  int digit;  // for entry_key::digit
  canvas_box box;
};

struct dialog_layout {
  static constexpr double kPanelLeft = 40, kPanelRight = 600;
  static constexpr double kPanelBottom = 912, kPanelMinTop = 40;
  static constexpr double kPadding = 30;
  static constexpr double kTextLeft = 80, kTextWidth = 480;
  // The prompt's text ends above this line; the panel grows upwards with it.
  static constexpr double kTextBottom = 372;
  static constexpr canvas_box kEntry{80, 390, 480, 70};

  // 1-9 in three rows, then [ ] 0 Delete, then Cancel OK.
  static const std::array<dialog_button, 13>& buttons();
  static std::optional<dialog_button> hit(double x, double y);
};

}  // namespace corevia::sdl
