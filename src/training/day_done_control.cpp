#include "training/day_done_control.h"

namespace corevia {

day_done_control::day_done_control(app& owner) : outcome_screen(owner, false) {}

std::string day_done_control::message() const {
  return "You're done for today!\r\n"
         "Your feedback has been stored to adapt the program\r\n"
         "to your preferences. Remember to take a day of rest\r\n"
         "before your next training day";
}

}  // namespace corevia
