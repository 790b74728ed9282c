// The integer prompt as a modal dialog over the app: requests wait in
// order, the first one shows, and its answer is handed to the app by
// poll() inside the frame loop.
//
// Supports: presses on the on-screen keypad (canvas units) and keys from
// the runtime's keyboard mapping; while a dialog shows, every press belongs
// to it (presses outside the keypad do nothing). Does not: draw (the
// dialog painter draws view()), read the keyboard itself. No SDL.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "runtimes/common/input_router.h"
#include "runtimes/desktop/sdl/number_entry.h"
#include "runtimes/desktop/sdl/overlay.h"

namespace corevia::sdl {

class prompt_dialog final : public prompt_service, public dialog_input {
 public:
  int show(std::string_view text, int default_value) override;
  // The oldest answer not yet handed to the app.
  std::optional<prompt_answer> poll();

  bool showing() const { return !waiting_.empty(); }
  // The dialog as it should be drawn now.
  std::optional<dialog_view> view() const;

  // A press at canvas (x, y); true when it hit one of the keypad's buttons.
  bool press(double x, double y);
  void key(entry_key k, int digit = 0);

  // As the input router sees it.
  bool dialog_shown() const override { return showing(); }
  bool dialog_press(double x, double y) override { return press(x, y); }
  void dialog_key(const entry_press& k) override { key(k.key, k.digit); }

 private:
  struct request {
    int id;
    std::string text;
    number_entry entry;
  };
  void finish(const entry_outcome& outcome);

  int next_id_ = 1;
  std::deque<request> waiting_;
  std::deque<prompt_answer> answers_;
};

}  // namespace corevia::sdl
