// The app shell: scenes of screen controllers driven by the runtime's frame
// loop. Per frame it runs the timers that ran out, the presses, the prompt
// answers, the every-frame handlers and the drawing, then applies a scene
// switch or restart asked for during the frame.
//
// Controllers may create and end controllers, themselves included, from
// inside any handler: ended controllers get no further events and are
// destroyed only between phases.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/app_loop.h"
#include "shell/keyboard_focus.h"
#include "shell/scene_host.h"

namespace corevia {

class app;
// Creates the controllers a scene opens with; the scene table lives above
// the shell, with the screens it names.
using scene_opener = void (*)(scene_host& host, scene s);

// What the shell owns for its screens; made before the host that hands
// them out.
struct shell_parts {
  shell_parts(const platform& os, save_store& store, deployment config)
      : config(std::move(config)), context{state, store, os, this->config, draw} {}
  global_state state;
  pen draw;
  deployment config;
  screen_context context;
};

class app : private shell_parts, public scene_host {
 public:
  app(const platform& os, save_store& store, deployment config, scene_opener open);

  // Opens scene `start`, as at launch. Frame 0 is the launch.
  void launch();
  // Runs one frame with the presses that began in it and the prompt
  // answers that came since the last one.
  void run_frame(const frame_input& input = {});
  void run_frame(std::span<const press> presses) { run_frame(frame_input{presses, {}}); }
  // As app_loop's: the nearest armed timer or controller's own change,
  // once a frame ran that changed nothing (no event, the same drawing).
  std::optional<long long> frames_until_change() const;
  void pass_still_frames(long long n);

  // For the composition root and tests, which look inside.
  global_state& state() { return shell_parts::state; }
  const global_state& state() const { return shell_parts::state; }
  pen& draw() { return shell_parts::draw; }
  long long frame_number() const { return frame_; }
  scene current_scene() const { return scene_; }
  // Kinds of the live controllers, in creation order.
  std::vector<std::string_view> live_kinds() const;
  const display_list& last_frame() const { return shell_parts::draw.frame(); }
  const semantics_list& last_semantics() const { return shell_parts::draw.semantics(); }
  // The keyboard's focus over the actions last drawn. Moving it redraws:
  // the app is not still until the ring is drawn where it went.
  const keyboard_focus& focus() const { return focus_; }
  void move_focus(bool forward) {
    focus_.move(last_semantics(), forward);
    still_ = false;
  }
  void set_focus(int index) {
    focus_.set(last_semantics(), index);
    still_ = false;
  }

 private:
  void enter(scene s);

  scene_opener open_scene_;
  scene scene_ = scene::start;
  long long frame_ = 0;
  // Whether the app is still after the last frame: no timer ran out, no
  // press or answer came, no controller was made or ended, no scene
  // switched, and it drew what the one before drew, starting with the same
  // pen (or was still already, and the change was an animation's).
  bool still_ = false;
  display_list drawn_before_;
  pen::style style_before_{};
  keyboard_focus focus_;
};

}  // namespace corevia
