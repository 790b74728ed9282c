// What the runtime draws over the app's frame: the prompt dialog, the ad
// banner and the interstitial. Compared frame to frame, so an unchanged
// screen is not drawn again. No SDL.
#pragma once

#include <optional>
#include <string>

namespace corevia::sdl {

struct dialog_view {
  std::string text, entry;
  bool selected = true;  // the entry is the untouched default
  bool ok_enabled = true;
  friend bool operator==(const dialog_view&, const dialog_view&) = default;
};

struct overlay {
  std::optional<dialog_view> dialog;
  bool banner = false;
  bool interstitial = false;
  friend bool operator==(const overlay&, const overlay&) = default;
};

// The dialog and the interstitial cover the whole canvas.
inline bool covers_canvas(const overlay& o) { return o.dialog || o.interstitial; }

}  // namespace corevia::sdl
