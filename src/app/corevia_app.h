// Corevia as an app loop: the shell with the scene table, as every runtime
// drives it.
#pragma once

#include <memory>

#include "platform/app_loop.h"
#include "shell/app.h"

namespace corevia {

class corevia_app final : public app_loop {
 public:
  corevia_app(const platform& os, save_store& store, deployment config);

  void launch() override { shell_.launch(); }
  void run_frame(const frame_input& input) override;
  const display_list& frame() const override { return shell_.last_frame(); }
  const semantics_list& semantics() const override { return shell_.last_semantics(); }
  long long frame_number() const override { return shell_.frame_number(); }
  bool flush() override { return store_.flush(); }
  std::optional<long long> frames_until_change() const override;
  void pass_still_frames(long long n) override;
  std::optional<press> press_for_key(app_key key) const override;
  std::optional<press> key(app_key key) override;
  int focused_action() const override { return shell_.focus().index(); }
  void focus_action(int index) override { shell_.set_focus(index); }
  std::string state_text() const override;
  std::string screens_text() const override;

  // The shell itself, for tests that look inside.
  app& shell() { return shell_; }
  const app& shell() const { return shell_; }

 private:
  // What the disk refused is tried again this often, in frames (3 s),
  // whether or not a screen opens the file.
  static constexpr long long kRetryFrames = 90;

  save_store& store_;
  app shell_;
  long long last_retry_ = 0;
};

// The app_factory of the real app.
std::unique_ptr<app_loop> make_corevia(const platform& os, save_store& store, deployment config);

}  // namespace corevia
