// The number prompt's look: a dimmed canvas, a white panel holding the
// prompt's text (wrapped, the panel growing upwards with it), the entry
// and the keypad at dialog_layout's places.
//
// Supports: any text length (the text steps down through the sizes below
// until it fits, then its top lines are cut at the panel's edge), the
// selected default, a caret, OK greyed out while disabled. Does not: take
// presses or keys (prompt_dialog does), animate.
#pragma once

#include "runtimes/desktop/sdl/overlay.h"

namespace corevia::sdl {

class painter;

// The entry's text size, and the prompt text's: the first one that fits.
inline constexpr double kEntryFontSize = 52;
inline constexpr double kDialogTextSizes[] = {22, 20, 18, 16};

void draw_dialog(painter& p, const dialog_view& d);

}  // namespace corevia::sdl
