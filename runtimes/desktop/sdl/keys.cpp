#include "runtimes/desktop/sdl/keys.h"

namespace corevia::sdl {

std::optional<mapped_key> map_key(SDL_Keycode code) {
  if (code >= SDLK_0 && code <= SDLK_9) return mapped_key{entry_key::digit, code - SDLK_0};
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
    return mapped_key{entry_key::digit, code - SDLK_KP_1 + 1};
  switch (code) {
    case SDLK_KP_0: return mapped_key{entry_key::digit, 0};
    case SDLK_BACKSPACE:
    case SDLK_DELETE:
    case SDLK_KP_BACKSPACE: return mapped_key{entry_key::erase};
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return mapped_key{entry_key::ok};
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return mapped_key{entry_key::cancel};
    default: return std::nullopt;
  }
}

}  // namespace corevia::sdl
