// The keyboard of the prompt dialog: which key stands for which entry key.
// Supports the main row and keypad digits, the erase keys, both Enters,
// Escape and the phone's back key. Does not: text input, other layouts'
// digit characters (keys are matched by key code).
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "runtimes/desktop/sdl/number_entry.h"

namespace corevia::sdl {

using mapped_key = entry_press;

// Digits of the main row and the keypad, Backspace/Delete, Enter (both),
// Escape and the phone's back key; nothing for any other key.
std::optional<mapped_key> map_key(SDL_Keycode code);

}  // namespace corevia::sdl
