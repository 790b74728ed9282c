/*
 * Maps each font slot to a fixed name; a value outside the enum gets the body font's name.
 */
#include "platform/display_list.h"

namespace corevia {

std::string_view font_slot_name(font_slot slot) {
  switch (slot) {
    case font_slot::title: return "font_title";
    case font_slot::number: return "font_number";
    case font_slot::heading: return "font_heading";
    case font_slot::body: return "font_body";
  }
  return "font_body";
}

}  // namespace corevia
