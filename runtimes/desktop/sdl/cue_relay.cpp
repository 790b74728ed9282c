/*
 * Forwards each cue to the device, then at a rest's end calls the hooks that are set; an unset
 * focused counts as not in front.
 */
#include "runtimes/desktop/sdl/cue_relay.h"

namespace corevia::sdl {

void cue_relay::cue(sound_cue what) {
  device_.cue(what);
  if (what != sound_cue::rest_end) return;
  if (ask_.focused && ask_.focused()) return;
  if (ask_.flash) ask_.flash();
  if (ask_.notify) ask_.notify(kRestOverNotice);
}

}  // namespace corevia::sdl
