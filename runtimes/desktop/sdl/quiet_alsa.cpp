#include "runtimes/desktop/sdl/quiet_alsa.h"

#include <dlfcn.h>

namespace corevia::sdl {

namespace {

// snd_lib_error_handler_t
void drop(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quiet_alsa() {
  static bool done = false;
  if (done) return;
  done = true;
  // The same library SDL opens; kept loaded so the handler stays.
  void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  using handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using setter = int (*)(handler);
  if (const auto set = reinterpret_cast<setter>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&drop);
}

}  // namespace corevia::sdl
