/*
 * Supplies the outcome screen that offers sharing with its level congratulation, reading the level
 * from the shared state whenever the text is asked for.
 */
#include "training/level_done_control.h"

#include "core/number_text.h"
#include "shell/app.h"

namespace corevia {

level_done_control::level_done_control(app& owner) : outcome_screen(owner, true) {}

std::string level_done_control::message() const {
  return "Congratulations! \r\n"
         "You've already completed Level " + whole_text(app_.state().level) + " !\r\n"
         "Be proud of yourself and \r\n"
         "share this achievement to your friends!";
}

}  // namespace corevia
