// The keyboard outside the prompt: which key is which app_key. The app
// turns each into a press on the screen in front (app_loop::key; Tab and
// Shift+Tab move its focus),
// so a key goes through the same press path as a touch.
//
// Supports: Enter (both), Space, Escape and the phone's back key, the main
// row's and the keypad's 1 to 3, the Left and Right arrows. Does not: key
// repeat (a held key presses once), other layouts' digit characters (keys
// are matched by key code).
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "platform/app_loop.h"

namespace corevia::sdl {

std::optional<app_key> app_key_for(SDL_Keycode code, Uint16 mod = 0);

}  // namespace corevia::sdl
