#include "shell/app.h"

#include "shell/press_zone.h"

namespace corevia {

app::app(const platform& os, save_store& store, deployment config, scene_opener open)
    : shell_parts(os, store, std::move(config)), scene_host(shell_parts::context), open_scene_(open) {}

void app::launch() {
  frame_ = 0;
  enter(scene::start);
}

void app::enter(scene s) {
  scene_ = s;
  context.os.observer.scene_entered(scene_name(s));
  open_scene_(*this, s);
}

std::vector<std::string_view> app::live_kinds() const {
  std::vector<std::string_view> kinds;
  for (const auto& c : live_)
    if (c->alive_) kinds.push_back(c->kind());
  return kinds;
}

namespace {

bool on_canvas(const press& p) {
  return p.x >= 0 && p.x <= kCanvasWidth && p.y >= 0 && p.y <= kCanvasHeight;
}

}  // namespace

void app::run_frame(const frame_input& input) {
  ++frame_;

  // Timers of the controllers that lived when the frame began; a timer
  // armed during this frame counts from the next one.
  const std::size_t before = live_.size();
  for (std::size_t i = 0; i < before; ++i) {
    controller& c = *live_[i];
    for (int t = 0; t < controller::kTimerCount; ++t) {
      int& left = c.timers_[static_cast<std::size_t>(t)];
      if (c.alive_ && left > 0 && --left == 0) c.timer_ran_out(t);
    }
  }
  sweep();

  // A controller created while a press is handled does not get that press.
  // A press off the canvas cannot come from the screen: it is dropped.
  for (const press& p : input.presses) {
    if (!on_canvas(p)) continue;
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (live_[i]->alive_) live_[i]->pressed(p.x, p.y);
    sweep();
  }

  for (const prompt_answer& answer : input.answers) {
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (live_[i]->alive_) live_[i]->dialog_answered(answer);
    sweep();
  }

  for (std::size_t i = 0; i < live_.size(); ++i)
    if (live_[i]->alive_) live_[i]->every_frame();
  sweep();

  pen& drawing = shell_parts::draw;
  drawing.begin_frame();
  // Each controller's texts and actions in reading order, a cover's after
  // those of the screen it covers.
  semantics_list& said = drawing.semantics();
  action_list actions(said);
  for (const bool on_top : {false, true})
    for (std::size_t i = 0; i < live_.size(); ++i)
      if (live_[i]->alive_ && live_[i]->draws_on_top() == on_top) {
        const std::size_t from = said.size();
        live_[i]->drawn();
        if (live_[i]->alive_) live_[i]->actions(actions);
        said.reading_order_from(from);
      }
  sweep();
  focus_.drawn(said, drawing.frame());
  context.os.display.present(drawing.frame());

  if (pending_restart_) {
    pending_restart_ = false;
    pending_scene_.reset();
    end_everything();
    context.os.observer.restarted();
    enter(scene::start);
  } else if (pending_scene_) {
    const scene next = *pending_scene_;
    pending_scene_.reset();
    end_everything();
    enter(next);
  }
}

}  // namespace corevia
