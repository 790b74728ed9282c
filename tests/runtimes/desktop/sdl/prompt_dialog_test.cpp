/*
 * These tests drive a numeric prompt from single keys up to queued questions. Keys or canvas
 * presses go through the keypad layout and key mapping into an entry that edits up to four digits,
 * and closing it yields an outcome that the dialog hands out through poll(). The lower layers are
 * tested alone first, then the whole dialog through the same button boxes that a press is matched
 * against. The tables hold one scenario a row, each run on a new entry so that no row depends on
 * another.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtimes/desktop/sdl/keys.h"
#include "runtimes/desktop/sdl/number_entry.h"
#include "runtimes/desktop/sdl/prompt_dialog.h"

namespace corevia::sdl {
namespace {

// Types a line of keys: digits, 'b' (Delete), 'k' (OK), 'c' (Cancel).
std::optional<entry_outcome> type(number_entry& e, std::string_view keys) {
  // Stays empty until a key closes the entry, so an empty result means that the entry is still
  // open.
  std::optional<entry_outcome> last;
  for (const char k : keys) {
    if (k >= '0' && k <= '9') last = e.key(entry_key::digit, k - '0');
    if (k == 'b') last = e.key(entry_key::erase);
    if (k == 'k') last = e.key(entry_key::ok);
    if (k == 'c') last = e.key(entry_key::cancel);
    // Keys after the closing one are never sent: in "12c" the cancel ends the loop with its
    // outcome.
    if (last) return last;
  }
  return last;
}

TEST(NumberEntry, EditsLikeAPhoneField) {
  struct edit_case {
    int default_value;
    std::string keys, entry;
    bool selected, ok_enabled;
  };
  const edit_case cases[] = {
      {10, "", "10", true, true},         // default shown, selected
      {10, "7", "7", false, true},        // first digit replaces it
      {10, "25", "25", false, true},
      {10, "b", "", false, false},        // Delete clears the selection
      {10, "bb", "", false, false},
      {10, "12345", "1234", false, true}, // at most 4 digits
      {10, "99999b", "999", false, true},
      {10, "0", "0", false, true},
      {10, "05", "5", false, true},       // no leading zero
      {10, "50", "50", false, true},
      {10, "4b", "", false, false},       // empty disables OK
      {10, "4b6", "6", false, true},
  };
  for (const edit_case& c : cases) {
    SCOPED_TRACE(c.keys);
    number_entry e(c.default_value);
    // No edit may close the entry, even when it empties it; the checks below then read the state
    // after the last key.
    EXPECT_FALSE(type(e, c.keys));
    EXPECT_EQ(e.entry(), c.entry);
    EXPECT_EQ(e.selected(), c.selected);
    EXPECT_EQ(e.ok_enabled(), c.ok_enabled);
  }
}

TEST(NumberEntry, OkGivesTheNumberCancelGivesNothing) {
  // For a row that doesn't close, confirmed and value are placeholders: the loop reads them only
  // when there is an outcome.
  struct close_case {
    std::string keys;
    bool closes, confirmed;
    double value;
  };
  const close_case cases[] = {
      {"k", true, true, 10},     // the default, untouched
      {"21k", true, true, 21},
      {"9999k", true, true, 9999},
      {"0k", true, true, 0},
      {"bk", false, false, 0},   // OK ignored while empty
      {"c", true, false, 0},
      {"12c", true, false, 0},
  };
  for (const close_case& c : cases) {
    SCOPED_TRACE(c.keys);
    number_entry e(10);
    const std::optional<entry_outcome> out = type(e, c.keys);
    // Fatal on a mismatch, as the outcome's fields mean nothing when the row expected none.
    ASSERT_EQ(out.has_value(), c.closes);
    if (out) {
      EXPECT_EQ(out->confirmed, c.confirmed);
      EXPECT_EQ(out->value, c.value);
    }
  }
}

TEST(DialogLayout, KeypadButtonsAreDistinctAndOnTheCanvas) {
  const auto& buttons = dialog_layout::buttons();
  int digits_seen = 0;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const canvas_box& a = buttons[i].box;
    EXPECT_GE(a.x, dialog_layout::kPanelLeft);
    EXPECT_LE(a.x + a.w, dialog_layout::kPanelRight);
    EXPECT_GT(a.y, dialog_layout::kEntry.y + dialog_layout::kEntry.h);
    EXPECT_LT(a.y + a.h, dialog_layout::kPanelBottom);
    // The centre of each button hits that button and no other.
    const auto hit = dialog_layout::hit(a.x + a.w / 2, a.y + a.h / 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->key, buttons[i].key);
    EXPECT_EQ(hit->digit, buttons[i].digit);
    // Bit n marks digit n, so the ten digits 0 to 9 together make 0x3FF, and a missing one leaves
    // a gap in the mask.
    if (buttons[i].key == entry_key::digit) digits_seen |= 1 << buttons[i].digit;
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      const canvas_box& b = buttons[j].box;
      // Two boxes are apart when one ends before the other starts on either axis. Sharing an edge
      // counts as apart: a box with x 10 and w 20 ends at 30, where the next may begin.
      const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << i << " overlaps " << j;
    }
  }
  EXPECT_EQ(digits_seen, 0x3FF);  // 0..9, each once
  EXPECT_FALSE(dialog_layout::hit(320, 100));
  EXPECT_FALSE(dialog_layout::hit(10, 600));
}

// Finds a button by key and digit both. Keys other than digits are looked up with the default
// digit 0, so their entries in the table must carry 0 too.
canvas_box box_of(entry_key k, int digit = 0) {
  for (const dialog_button& b : dialog_layout::buttons())
    if (b.key == k && b.digit == digit) return b.box;
  ADD_FAILURE() << "no such button";
  // The failure above doesn't stop the test, so the caller still gets a box, an empty one at the
  // origin.
  return {};
}

// Presses 5 units inside the button's top left corner and expects a hit. The hit is reported even
// when the key has no effect, as with a disabled OK.
void tap(prompt_dialog& d, entry_key k, int digit = 0) {
  const canvas_box b = box_of(k, digit);
  EXPECT_TRUE(d.press(b.x + 5, b.y + 5));
}

TEST(PromptDialog, AnswersReachPollInOrderAndOnlyOnce) {
  prompt_dialog d;
  EXPECT_FALSE(d.showing());
  EXPECT_FALSE(d.poll());
  // Both requests are made before any answer; the second must wait its turn and leave the first on
  // screen.
  const int first = d.show("How many?", 10);
  const int second = d.show("And now?", 5);
  EXPECT_NE(first, second);
  ASSERT_TRUE(d.view());
  EXPECT_EQ(d.view()->text, "How many?");
  EXPECT_EQ(d.view()->entry, "10");
  EXPECT_TRUE(d.view()->selected);

  // The default 10 is still selected, so the 2 replaces it and the 1 is appended: 21, not 1021.
  tap(d, entry_key::digit, 2);
  tap(d, entry_key::digit, 1);
  EXPECT_EQ(d.view()->entry, "21");
  EXPECT_FALSE(d.poll());  // nothing until OK
  tap(d, entry_key::ok);

  // The second request shows next, with its own default.
  ASSERT_TRUE(d.view());
  EXPECT_EQ(d.view()->text, "And now?");
  EXPECT_EQ(d.view()->entry, "5");
  d.key(entry_key::cancel);
  EXPECT_FALSE(d.showing());

  // The declarators are evaluated left to right, so a is the older answer and b the newer.
  const auto a = d.poll(), b = d.poll();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->id, first);
  EXPECT_EQ(a->status, 1);
  EXPECT_EQ(a->value, 21);
  EXPECT_EQ(b->id, second);
  // Cancelling still produces an answer, with status 0 in place of 1, so whoever asked isn't left
  // waiting.
  EXPECT_EQ(b->status, 0);
  EXPECT_FALSE(d.poll());
}

TEST(PromptDialog, DisabledOkAndPressesOffTheKeypad) {
  prompt_dialog d;
  d.show("Text", 10);
  tap(d, entry_key::erase);
  EXPECT_FALSE(d.view()->ok_enabled);
  tap(d, entry_key::ok);  // a hit, but OK is disabled
  EXPECT_TRUE(d.showing());
  EXPECT_FALSE(d.press(320, 150));  // on the text: nothing
  EXPECT_TRUE(d.showing());
  EXPECT_FALSE(d.poll());
}

TEST(Keys, KeyboardMapsToEntryKeys) {
  struct key_case {
    SDL_Keycode code;
    std::optional<entry_key> key;
    int digit;
  };
  const key_case cases[] = {
      {SDLK_0, entry_key::digit, 0},      {SDLK_7, entry_key::digit, 7},
      {SDLK_9, entry_key::digit, 9},      {SDLK_KP_0, entry_key::digit, 0},
      {SDLK_KP_1, entry_key::digit, 1},   {SDLK_KP_9, entry_key::digit, 9},
      {SDLK_BACKSPACE, entry_key::erase, 0}, {SDLK_RETURN, entry_key::ok, 0},
      {SDLK_KP_ENTER, entry_key::ok, 0},  {SDLK_ESCAPE, entry_key::cancel, 0},
      {SDLK_a, std::nullopt, 0},          {SDLK_MINUS, std::nullopt, 0},
      {SDLK_PERIOD, std::nullopt, 0},     {SDLK_KP_PERIOD, std::nullopt, 0},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.code));
    const std::optional<mapped_key> m = map_key(c.code);
    // Once this holds, a mapped key implies an expected one, so c.key can be dereferenced below.
    ASSERT_EQ(m.has_value(), c.key.has_value());
    if (m) {
      EXPECT_EQ(m->key, *c.key);
      EXPECT_EQ(m->digit, c.digit);
    }
  }
}

}  // namespace
}  // namespace corevia::sdl
