/*
 * Translates an SDL key code into an app_key through a small table searched in order; a key
 * outside it gives nothing.
 */
#include "runtimes/desktop/sdl/app_keys.h"

#include <array>
#include <utility>

namespace corevia::sdl {

std::optional<app_key> app_key_for(SDL_Keycode code, Uint16 mod) {
  // Tab is settled before the table because it alone depends on the modifiers; KMOD_SHIFT covers
  // both the left and the right Shift.
  if (code == SDLK_TAB) return (mod & KMOD_SHIFT) ? app_key::back_tab : app_key::tab;
  static constexpr std::array<std::pair<SDL_Keycode, app_key>, 14> kKeys{{
      {SDLK_RETURN, app_key::enter},
      {SDLK_KP_ENTER, app_key::enter},
      {SDLK_RETURN2, app_key::enter},
      {SDLK_SPACE, app_key::space},
      {SDLK_ESCAPE, app_key::escape},
      {SDLK_AC_BACK, app_key::escape},
      {SDLK_1, app_key::digit_1},
      {SDLK_KP_1, app_key::digit_1},
      {SDLK_2, app_key::digit_2},
      {SDLK_KP_2, app_key::digit_2},
      {SDLK_3, app_key::digit_3},
      {SDLK_KP_3, app_key::digit_3},
      {SDLK_LEFT, app_key::left},
      {SDLK_RIGHT, app_key::right},
  }};
  for (const auto& [key, meaning] : kKeys)
    if (key == code) return meaning;
  return std::nullopt;
}

}  // namespace corevia::sdl
