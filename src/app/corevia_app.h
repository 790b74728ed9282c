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
  void run_frame(const frame_input& input) override { shell_.run_frame(input); }
  const display_list& frame() const override { return shell_.last_frame(); }
  const semantics_list& semantics() const override { return shell_.last_semantics(); }
  long long frame_number() const override { return shell_.frame_number(); }
  std::optional<press> press_for_key(app_key key) const override;
  std::optional<press> key(app_key key) override;
  int focused_action() const override { return shell_.focus().index(); }
  void focus_action(int index) override { shell_.focus().set(shell_.last_semantics(), index); }
  std::string state_text() const override;
  std::string screens_text() const override;

  // The shell itself, for tests that look inside.
  app& shell() { return shell_; }
  const app& shell() const { return shell_; }

 private:
  app shell_;
};

// The app_factory of the real app.
std::unique_ptr<app_loop> make_corevia(const platform& os, save_store& store, deployment config);

}  // namespace corevia
