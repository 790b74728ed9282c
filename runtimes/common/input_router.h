// The one way input reaches the app, in every runtime (window, page,
// headless driver): what is modal takes it first, the sponsor interstitial,
// then the number dialog, and only then the app. A key is the press of the
// button it stands for on the screen in front (app_loop::key: the focused
// one, or the key table's), so it goes the same way as a touch.
//
// Supports: presses in canvas units from any device (mouse, touch, a
// screen reader's activation), keys with their meaning to the app and a
// meaning to the dialog. Does not: map device coordinates to the
// canvas (canvas_fit does), draw, read a device.
#pragma once

#include <optional>
#include <vector>

#include "platform/app_loop.h"
#include "runtimes/common/entry_key.h"

namespace corevia {

// The sponsor interstitial, as input sees it: while it shows, the first
// press closes it and is consumed.
class interstitial_input {
 public:
  virtual bool interstitial_shown() const = 0;
  virtual void close_interstitial() = 0;

 protected:
  ~interstitial_input() = default;
};

// The number dialog, as input sees it: while it shows, every press and key
// belongs to it, whatever it does with them.
class dialog_input {
 public:
  virtual bool dialog_shown() const = 0;
  // A press at canvas (x, y); true when it hit one of the dialog's buttons.
  virtual bool dialog_press(double x, double y) = 0;
  // A key that means something to the dialog.
  virtual void dialog_key(const entry_press& k) = 0;

 protected:
  ~dialog_input() = default;
};

// A key as a runtime reads it.
struct key_input {
  std::optional<app_key> app;        // its meaning on the app's screens
  std::optional<entry_press> entry;  // its meaning to the number dialog
};

// Where an input went.
enum class routed { interstitial, dialog_button, dialog, app, nowhere };

class input_router {
 public:
  input_router(interstitial_input& interstitial, dialog_input& dialog)
      : interstitial_(interstitial), dialog_(dialog) {}

  // The app whose screens keys are pressed on; none before the launch.
  void attach(app_loop& app) { app_ = &app; }

  routed route(const press& p);
  routed route(const key_input& k);

  // The presses that reached the app since the last call, oldest first.
  std::vector<press> take_presses();
  bool presses_waiting() const { return !presses_.empty(); }

 private:
  interstitial_input& interstitial_;
  dialog_input& dialog_;
  app_loop* app_ = nullptr;
  std::vector<press> presses_;
};

}  // namespace corevia
