/*
 * Supplies the programme's closing congratulation to the shared outcome screen, with sharing
 * switched on and a fixed text.
 */
#include "training/program_done_control.h"

namespace corevia {

program_done_control::program_done_control(app& owner) : outcome_screen(owner, true) {}

std::string program_done_control::message() const {
  return "Congratulations! \r\n"
         "You have justed completed our 8 level program.\r\n"
         "To continue training, you can choose a harder level\r\n"
         "in the setting section.";
}

}  // namespace corevia
