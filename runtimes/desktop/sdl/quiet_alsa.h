// ALSA's library writes its own lines to standard error for every failed
// open (eight for a machine with no sound card), each time a sound is
// tried. This gives it a handler that drops them, so the runtime says once
// in its own words that there is no sound device.
//
// Supports: ALSA's shared library (as SDL loads it), loaded or not yet.
// Does nothing where there is none.
#pragma once

namespace corevia::sdl {

// Call before SDL first opens audio; later calls do nothing.
void quiet_alsa();

}  // namespace corevia::sdl
