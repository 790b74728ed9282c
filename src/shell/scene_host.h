// The shell as a screen sees it: making and ending controllers in the
// current scene, switching scenes, restarting, and the click. A screen may
// do any of it from inside any handler; what it asks takes effect where
// the frame order says (a switch or restart after the frame).
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shell/controller.h"
#include "shell/scenes.h"
#include "shell/screen_context.h"

namespace corevia {

class scene_host {
 public:
  scene_host(const scene_host&) = delete;
  scene_host& operator=(const scene_host&) = delete;

  // Creates a controller in the current scene; its created handler runs
  // before this returns. It is made with this host, the screen context and
  // `args`.
  template <typename T, typename... Args>
  T& create(Args&&... args) {
    auto owned = std::make_unique<T>(*this, context_, std::forward<Args>(args)...);
    T& made = *owned;
    ++changes_;
    live_.push_back(std::move(owned));
    made.created();
    return made;
  }
  void end(controller& c);
  // Ends every live controller of type T.
  template <typename T>
  void end_all() {
    // Index loop: an ended handler may create controllers.
    for (std::size_t i = 0; i < live_.size(); ++i)
      if (live_[i]->alive_ && dynamic_cast<T*>(live_[i].get())) end(*live_[i]);
  }
  // Takes effect after the current frame.
  void switch_scene(scene s) { pending_scene_ = s; }
  // Every controller ends and scene `start` opens as at launch, after the
  // current frame. The save file is not touched.
  void restart() { pending_restart_ = true; }
  void click() { context_.os.audio.click(); }

 protected:
  explicit scene_host(const screen_context& context) : context_(context) {}
  ~scene_host();

  void end_everything();
  void sweep();

  const screen_context& context_;
  std::vector<std::unique_ptr<controller>> live_;
  std::optional<scene> pending_scene_;
  bool pending_restart_ = false;
  // Controllers made and ended so far.
  long long changes_ = 0;
};

}  // namespace corevia
