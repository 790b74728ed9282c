// What a frame shows, as the page's accessible mirror reads it: a JSON
// array of nodes in reading order, each {"r": ROLE, "n": NAME, "b": [LEFT,
// TOP, RIGHT, BOTTOM]} in canvas units, with "p": true for a pressed
// toggle and "w": ROW for a table cell. An action's press lands in the
// middle of its bounds.
#pragma once

#include <string>

#include "platform/semantics.h"

namespace corevia::web {

std::string semantics_json(const semantics_list& said);

}  // namespace corevia::web
