// The driver's text forms of what the app shows and keeps: one line per
// drawing command, the save file between markers, JSON string literals.
// The headless driver prints them and the web page's test hooks return
// them, so the two can be compared line for line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/file_system.h"
#include "platform/display_list.h"
#include "platform/semantics.h"

namespace corevia {

// JSON string literal of a text (UTF-8 passed through).
std::string json_string(std::string_view text);

// "text SLOT center|left #RRGGBB X Y TEXT" and "image NAME FRAME X Y"
// lines, in drawing order; "ring LEFT TOP RIGHT BOTTOM" for the keyboard's
// focus ring.
std::string draw_text(const display_list& frame);

// "semantics ROLE DETAIL LEFT TOP RIGHT BOTTOM NAME" lines, in reading
// order. ROLE is heading, text, cell, button or toggle; DETAIL is a cell's
// row, "on" or "off" for a toggle, "-" otherwise. An action's press lands
// in the middle of its bounds.
std::string semantics_text(const semantics_list& said);

// The save file between "--- savedata.ini" and "---";
// "--- savedata.ini (none)" when there is no file, and
// "--- savedata.ini (unreadable)" when one is there but cannot be read.
std::string save_text(const file_read& file);

}  // namespace corevia
