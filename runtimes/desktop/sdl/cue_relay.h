// The sound service the app is given: the click and the cues play as the
// device's sound plays them, and the end of a rest also asks for the user
// when Corevia is not in front: the window flashes (SDL_FlashWindow, until
// it is focused) and a passing notification says "Rest is over". Nothing
// else about the rest changes. No SDL here: the runtime hands in how to
// tell focus, flash and notify.
#pragma once

#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace corevia::sdl {

inline constexpr std::string_view kRestOverNotice = "Rest is over";

struct attention {
  std::function<bool()> focused;
  std::function<void()> flash;
  std::function<void(std::string_view)> notify;
};

class cue_relay final : public sound {
 public:
  cue_relay(sound& device, attention ask) : device_(device), ask_(std::move(ask)) {}

  void click() override { device_.click(); }
  void cue(sound_cue what) override;

 private:
  sound& device_;
  attention ask_;
};

}  // namespace corevia::sdl
