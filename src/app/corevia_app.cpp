/*
 * Passes frames, keys and idle time on to the shell, and adds a timer that retries writes the save
 * store still holds unsaved. The frame methods share last_retry_, the frame at which the store was
 * last seen saved or was last retried: running a frame updates it, the wait until the next change
 * is counted from it, and passing still frames moves it only while nothing is unsaved. The text
 * methods write the state and the live screens as plain lines.
 */
#include "app/corevia_app.h"

#include <algorithm>

#include "app/key_presses.h"
#include "app/scene_table.h"
#include "core/number_text.h"
#include "platform/transcript.h"

namespace corevia {

// The store is kept by reference, so it must outlive the app.
corevia_app::corevia_app(const platform& os, save_store& store, deployment config)
    : store_(store), shell_(os, store, std::move(config), &open_scene) {}

void corevia_app::run_frame(const frame_input& input) {
  shell_.run_frame(input);
  if (!store_.unsaved()) {
    // Following the current frame while all is saved gives a new failure the full wait: last saved
    // at frame 199, first retried at 289.
    last_retry_ = shell_.frame_number();
  } else if (shell_.frame_number() - last_retry_ >= kRetryFrames) {
    // Marked whatever the retry returns, so a store that keeps failing is not tried on every
    // frame.
    last_retry_ = shell_.frame_number();
    store_.retry();
  }
}

std::optional<long long> corevia_app::frames_until_change() const {
  const std::optional<long long> shell = shell_.frames_until_change();
  if (!store_.unsaved()) return shell;
  // Unsaved writes are retried on a timer: that frame must run.
  const long long retry = std::max(1LL, last_retry_ + kRetryFrames - shell_.frame_number());
  // With last_retry_ 100 at frame 150 the retry is 40 frames off; a shell change in 12 wins, and
  // no shell change leaves 40.
  return shell ? std::min(*shell, retry) : retry;
}

void corevia_app::pass_still_frames(long long n) {
  shell_.pass_still_frames(n);
  // Read after the shell has passed its frames; with writes unsaved the mark stays, so passed
  // frames count towards the retry.
  if (!store_.unsaved()) last_retry_ = shell_.frame_number();
}

std::optional<press> corevia_app::press_for_key(app_key key) const {
  return key_press(shell_.live_kinds(), key);
}

std::optional<press> corevia_app::key(app_key key) {
  if (key == app_key::tab || key == app_key::back_tab) {
    shell_.move_focus(key == app_key::tab);
    return std::nullopt;
  }
  // The focused action comes first; with none, the key falls through to its ordinary press.
  if (key == app_key::enter || key == app_key::space)
    if (const std::optional<press> p = shell_.focus().focused_press(shell_.last_semantics())) return p;
  return press_for_key(key);
}

std::string corevia_app::state_text() const {
  const global_state& s = shell_.state();
  std::string out;
  const auto num = [&out](std::string_view name, double v) {
    out.append(name).append(1, ' ').append(real_text(v)).append(1, '\n');
  };
  out += "title " + json_string(s.title) + '\n';
  out += "nextworkout " + timestamp_text(s.nextworkout) + '\n';
  num("firsttime", s.firsttime);
  num("progress", s.progress);
  num("total", s.total);
  num("daysfollowed", s.daysfollowed);
  num("set1", s.set1);
  num("set2", s.set2);
  num("set3", s.set3);
  num("level", s.level);
  num("beginningset", s.beginningset);
  num("display", s.display);
  num("set", s.set);
  num("dailytotal", s.dailytotal);
  out += "bannerId " + json_string(s.bannerId) + '\n';
  return out;
}

std::string corevia_app::screens_text() const {
  std::string out = "screens ";
  out += scene_name(shell_.current_scene());
  out += ':';
  // With no live kinds the line ends at the colon.
  for (std::string_view kind : shell_.live_kinds()) out.append(1, ' ').append(kind);
  out += '\n';
  return out;
}

std::unique_ptr<app_loop> make_corevia(const platform& os, save_store& store, deployment config) {
  return std::make_unique<corevia_app>(os, store, std::move(config));
}

}  // namespace corevia
