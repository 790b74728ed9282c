// What a runtime drives: the app as a loop of frames. Backends know the app
// through this interface only, so the window, the headless driver and the
// web page share one app and none of them reaches into its screens.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/deployment.h"
#include "core/save_store.h"
#include "platform/display_list.h"
#include "platform/platform.h"
#include "platform/semantics.h"

namespace corevia {

// What happened on the device since the last frame.
struct frame_input {
  std::span<const press> presses;        // touch-downs, in order
  std::span<const prompt_answer> answers;  // prompt answers, in order
};

// Keys a runtime may map to presses on the screen in front.
// Tab and back_tab (Shift+Tab) move the keyboard's focus.
enum class app_key { enter, space, escape, digit_1, digit_2, digit_3, left, right, tab, back_tab };

class app_loop {
 public:
  virtual ~app_loop() = default;

  // Opens the first scene; this is frame 0.
  virtual void launch() = 0;
  // Runs one frame: timers, the presses, the answers, every-frame handlers,
  // drawing (handed to the platform's screen), then any scene switch.
  virtual void run_frame(const frame_input& input) = 0;
  // The frame drawn last.
  virtual const display_list& frame() const = 0;
  // What the frame drawn last shows: its texts and actions in reading order.
  virtual const semantics_list& semantics() const {
    static const semantics_list kNothing;
    return kNothing;
  }
  virtual long long frame_number() const = 0;

  // The last save as the app ends, however it ends (window closed, a
  // signal, the page hidden or closed, the end of a script): every
  // runtime calls it. What still cannot be stored is kept for the next
  // launch. True when everything is stored.
  virtual bool flush() = 0;
  // When the next frame can differ from the last one run: k means the
  // next k - 1 frames would draw the same list and do nothing anyone could
  // see; none means nothing changes until input or a service event (a
  // prompt answer, the interstitial becoming ready). A runtime may sleep
  // until then, and on waking passes the frames it owes.
  virtual std::optional<long long> frames_until_change() const { return 1; }
  // Does what running `n` frames with no input would, when those frames
  // are known still (n < frames_until_change()); nothing is drawn.
  virtual void pass_still_frames(long long n) {
    for (long long i = 0; i < n; ++i) run_frame({});
  }

  // The canvas press a key stands for on the screen in front; none when
  // the key means nothing there.
  virtual std::optional<press> press_for_key(app_key key) const = 0;
  // A key on the screen in front, as a runtime delivers it: Tab and
  // Shift+Tab move the focus over the screen's actions and press nothing;
  // Enter and Space press the focused action where there is one; any other
  // key is press_for_key's.
  virtual std::optional<press> key(app_key key) { return press_for_key(key); }
  // The focused action, counted among the frame's actions from 0; -1 for
  // none. A page's own focus (its accessible buttons) moves it too.
  virtual int focused_action() const { return -1; }
  virtual void focus_action(int /*index*/) {}

  // Inspection for drivers and test hooks, as text lines: every field of
  // the shared state ("NAME VALUE"), and "screens SCENE: CONTROLLER ...".
  virtual std::string state_text() const = 0;
  virtual std::string screens_text() const = 0;
};

// Makes the app on a runtime's services, its save store and the deployment's
// values; every reference outlives the app.
using app_factory =
    std::function<std::unique_ptr<app_loop>(const platform& os, save_store& store, deployment config)>;

}  // namespace corevia
