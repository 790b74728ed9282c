#include "training/day_done_control.h"

#include "shell/app.h"

namespace corevia {

day_done_control::day_done_control(app& owner) : outcome_screen(owner, false) {}

std::string day_done_control::message() const {
  // Said only while it is true: a save the device refused is kept and
  // tried again, and the screen says so in the same place.
  if (app_.store().unsaved())
    return "You're done for today!\r\n"
           "Your feedback could not be saved: your device's\r\n"
           "storage refused it. Corevia will try again. Remember\r\n"
           "to take a day of rest before your next training day";
  return "You're done for today!\r\n"
         "Your feedback has been stored to adapt the program\r\n"
         "to your preferences. Remember to take a day of rest\r\n"
         "before your next training day";
}

}  // namespace corevia
