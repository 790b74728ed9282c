#include "shell/app.h"

#include <algorithm>

#include "shell/press_zone.h"

namespace corevia {

app::app(const platform& os, save_store& store, deployment config, scene_opener open)
    : shell_parts(os, store, std::move(config)), scene_host(shell_parts::context), open_scene_(open) {}

void app::launch() {
  frame_ = 0;
  still_ = false;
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
  const long long changes_at_start = changes_;
  bool event = !input.presses.empty() || !input.answers.empty();

  // Timers of the controllers that lived when the frame began; a timer
  // armed during this frame counts from the next one.
  const std::size_t before = live_.size();
  for (std::size_t i = 0; i < before; ++i) {
    controller& c = *live_[i];
    for (int t = 0; t < controller::kTimerCount; ++t) {
      int& left = c.timers_[static_cast<std::size_t>(t)];
      if (c.alive_ && left > 0 && --left == 0) {
        event = true;
        c.timer_ran_out(t);
      }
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
  const pen::style style_at_start = drawing.current_style();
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

  const bool same_drawing = style_at_start == style_before_ && drawing.frame() == drawn_before_;
  if (!same_drawing) drawn_before_ = drawing.frame();
  style_before_ = style_at_start;
  // A drawing that changed by itself is an animation once the app was
  // still: it said when (frames_until_change); after an event the app is
  // still only once its drawing settles.
  still_ = !event && changes_ == changes_at_start && !pending_restart_ && !pending_scene_ &&
           (same_drawing || still_);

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

std::optional<long long> app::frames_until_change() const {
  if (!still_) return 1;
  std::optional<long long> next;
  const auto nearer = [&next](long long k) { next = next ? std::min(*next, k) : k; };
  for (const auto& c : live_) {
    if (!c->alive_) continue;
    // A timer with `left` frames runs out in the left-th frame from now.
    for (const int left : c->timers_)
      if (left > 0) nearer(left);
    if (const std::optional<long long> own = c->frames_until_change()) nearer(std::max<long long>(*own, 1));
  }
  return next;
}

void app::pass_still_frames(long long n) {
  if (n <= 0) return;
  // Frames that could change something are run, not passed.
  const std::optional<long long> next = frames_until_change();
  const long long still = next ? std::min(n, *next - 1) : n;
  if (still > 0) {
    frame_ += still;
    for (const auto& c : live_) {
      if (!c->alive_) continue;
      for (int& left : c->timers_)
        if (left > 0) left -= static_cast<int>(still);
      c->frames_passed(still);
    }
  }
  for (long long i = still; i < n; ++i) run_frame(frame_input{});
}

}  // namespace corevia
