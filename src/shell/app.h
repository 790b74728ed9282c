// The app shell: scenes of screen controllers driven by the runtime's frame
// loop. Per frame it runs the timers that ran out, the presses, the prompt
// answers, the every-frame handlers and the drawing, then applies a scene
// switch or restart asked for during the frame.
//
// Controllers may create and end controllers, themselves included, from
// inside any handler: ended controllers get no further events and are
// destroyed only between phases.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/deployment.h"
#include "core/global_state.h"
#include "core/save_store.h"
#include "platform/app_loop.h"
#include "platform/platform.h"
#include "shell/controller.h"
#include "shell/drawing.h"
#include "shell/scenes.h"

namespace corevia {

class app;
// Creates the controllers a scene opens with; the scene table lives above
// the shell, with the screens it names.
using scene_opener = void (*)(app& a, scene s);

class app {
 public:
  app(const platform& os, save_store& store, deployment config, scene_opener open);
  ~app();

  // Opens scene `start`, as at launch. Frame 0 is the launch.
  void launch();
  // Runs one frame with the presses that began in it and the prompt
  // answers that came since the last one.
  void run_frame(const frame_input& input = {});
  void run_frame(std::span<const press> presses) { run_frame(frame_input{presses, {}}); }

  // Creates a controller in the current scene; its created handler runs
  // before this returns.
  template <typename T, typename... Args>
  T& create(Args&&... args) {
    auto owned = std::make_unique<T>(*this, std::forward<Args>(args)...);
    T& made = *owned;
    live_.push_back(std::move(owned));
    made.created();
    return made;
  }
  void end(controller& c);
  void end_all(std::string_view kind);
  // Takes effect after the current frame.
  void switch_scene(scene s);
  // Every controller ends and scene `start` opens as at launch, after the
  // current frame. The save file is not touched.
  void restart();

  void click() { os_.audio.click(); }

  global_state& state() { return state_; }
  const global_state& state() const { return state_; }
  save_store& store() { return store_; }
  const platform& os() const { return os_; }
  const deployment& config() const { return config_; }
  pen& draw() { return pen_; }

  long long frame_number() const { return frame_; }
  scene current_scene() const { return scene_; }
  // Kinds of the live controllers, in creation order.
  std::vector<std::string_view> live_kinds() const;
  const display_list& last_frame() const { return pen_.frame(); }

 private:
  friend class controller;
  void enter(scene s);
  void end_everything();
  void sweep();

  const platform& os_;
  save_store& store_;
  deployment config_;
  scene_opener open_scene_;
  global_state state_;
  pen pen_;
  std::vector<std::unique_ptr<controller>> live_;
  scene scene_ = scene::start;
  std::optional<scene> pending_scene_;
  bool pending_restart_ = false;
  long long frame_ = 0;
};

}  // namespace corevia
