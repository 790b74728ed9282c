// A screen controller: one live object with a few fields of its own and up
// to seven handlers, which the shell calls in the frame order.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace corevia {

class scene_host;
class input_lock;
class action_list;

class controller {
 public:
  explicit controller(scene_host& host) : host_(host) {}
  virtual ~controller() = default;
  controller(const controller&) = delete;
  controller& operator=(const controller&) = delete;

  // The controller's kind, as `screens` lists it.
  virtual std::string_view kind() const = 0;

  virtual void created() {}
  virtual void every_frame() {}
  virtual void drawn() {}
  virtual void timer_ran_out(int /*timer*/) {}
  virtual void pressed(double /*x*/, double /*y*/) {}
  virtual void dialog_answered(const prompt_answer& /*answer*/) {}
  virtual void ended() {}
  // The press zones this screen acts on now, from its zone tables, with
  // their names: what a screen reader and the keyboard can press.
  virtual void actions(action_list& /*out*/) const {}

  // The frames until this controller can change what it draws or does
  // with no input and no timer of its own running out (an animation's next
  // picture); none when only those change it. In between, its every-frame
  // handler changes nothing, or counts the frames in frames_passed.
  virtual std::optional<long long> frames_until_change() const { return std::nullopt; }
  // `n` frames passed, known still, without their handlers being run.
  virtual void frames_passed(long long /*n*/) {}

  bool alive() const { return alive_; }
  // Drawn after every other live controller, whenever those were made: a
  // cover over the screen in front, whichever screen that is.
  virtual bool draws_on_top() const { return false; }

  static constexpr int kTimerCount = 2;

 protected:
  // Sets timer `timer` to run out after `frames` frames.
  void arm(int timer, int frames);
  // Ends this controller; the rest of the calling handler still runs.
  void end();

  scene_host& host_;

 private:
  friend class scene_host;
  friend class app;
  friend class input_lock;
  std::array<int, kTimerCount> timers_{};
  bool alive_ = true;
};

}  // namespace corevia
