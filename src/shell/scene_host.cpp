/*
 * Ends controllers in two steps: end() marks one and runs its ended handler, and its memory is
 * released later by sweep() or end_everything().
 */
#include "shell/scene_host.h"

#include <algorithm>

namespace corevia {

void controller::arm(int timer, int frames) {
  if (timer >= 0 && timer < kTimerCount) timers_[static_cast<std::size_t>(timer)] = frames;
}

void controller::end() { host_.end(*this); }

scene_host::~scene_host() = default;

void scene_host::end(controller& c) {
  if (!c.alive_) return;
  // Cleared before ended() runs, so ending it again from there does nothing.
  c.alive_ = false;
  ++changes_;
  c.ended();
}

void scene_host::end_everything() {
  // The size is read again each time, so controllers created by an ended handler are ended too.
  for (std::size_t i = 0; i < live_.size(); ++i) end(*live_[i]);
  live_.clear();
}

void scene_host::sweep() {
  std::erase_if(live_, [](const std::unique_ptr<controller>& c) { return !c->alive_; });
}

}  // namespace corevia
