// The SDL2 runtime: a resizable portrait window showing the whole canvas,
// letterboxed and sharp on high-density screens, driving the app at a fixed
// 30 frames per second.
//
// Supports: presses from the left mouse button and touch (presses in the
// bars are dropped), routed with the keys by the input router
// (runtimes/common/input_router.h), the prompt dialog (keypad, and keyboard digits,
// Backspace, Enter, Escape), keys as presses on the screen in front
// (app_keys.h), the rest-end chime with a flash and a notice when not in
// front (cue_relay.h), the ad layer, reminders handed to corevia-remind
// (runtimes/desktop/reminders/reminder_handoff.h), a minimum window size (window_limits.h), a
// window closed from outside as a close (x11_guard.h),
// skipping the drawing of frames equal to the one on screen and drawing
// only the changed parts of the others, SDL's software renderer in place
// of a GL that runs on the CPU, sleeping between frames, quitting on
// window close. Does not: rotate, go full-screen, or run more than one
// window.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "runtimes/common/app_host.h"

namespace corevia::sdl {

struct runtime_options {
  std::filesystem::path asset_folder;
  // The private storage folder (reminders live here).
  std::filesystem::path data_folder;
  std::string social_app_id;
  // The descriptor holding the data folder's lock (folder_lock), handed to
  // the corevia-remind that delivers for this process; -1: none.
  int folder_lock_fd = -1;
};

class runtime {
 public:
  explicit runtime(const runtime_options& options);
  ~runtime();
  runtime(const runtime&) = delete;
  runtime& operator=(const runtime&) = delete;

  // False when no window could be opened; the reason was logged.
  bool ok() const;
  platform services();
  // The services, the ad layer and the prompt dialog, for the app's host.
  runtime_parts parts();
  // Launches the host's app and runs frames until the window closes; the
  // exit code.
  int run(app_host& host);

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

// Tells the user, in a small window of its own, that Corevia is open
// already (a second launch on the same data folder).
void tell_already_open();

// $XDG_DATA_HOME/corevia, else ~/.local/share/corevia.
std::filesystem::path default_data_folder();

}  // namespace corevia::sdl
