// Renders one frame, exactly as the real window would show it, to a PNG of
// the 640 x 960 canvas. Implemented by the SDL backend (offscreen); the
// headless driver uses it for `shot NAME`.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/display_list.h"
#include "platform/prompt_view.h"

namespace corevia {

class frame_shooter {
 public:
  virtual ~frame_shooter() = default;
  // `prompt` is drawn over the frame when not null. False when the PNG
  // could not be written.
  virtual bool shoot(const display_list& frame, const prompt_view* prompt,
                     const std::filesystem::path& png) = 0;
};

// Null when no renderer can be had on this machine.
std::unique_ptr<frame_shooter> make_frame_shooter(const std::filesystem::path& asset_folder);

}  // namespace corevia
