#include "runtimes/headless/session.h"

#include <vector>

#include "runtimes/common/posix/assets.h"

namespace corevia {

headless_session::headless_session(const app_factory& make, std::ostream& events,
                                   const session_options& options)
    : runtime_(events, options.now, options.seed, options.is_ios),
      services_(runtime_.services()),
      store_(options.files ? *options.files : own_files_, options.data, [this] { return runtime_.now(); }),
      app_(make(services_, store_,
                options.config ? *options.config : load_deployment(asset_folder() / "deployment.ini"))),
      sleeping_(options.sleep) {
  input_.attach(*app_);
}

void headless_session::launch() {
  runtime_.set_frame(0);
  app_->launch();
  sleep_.ran(*app_);
}

void headless_session::frame(std::span<const press> presses) {
  for (const press& p : presses) input_.route(p);
  const std::vector<prompt_answer> answers = runtime_.take_answers();
  if (sleeping_ && presses.empty() && !input_.presses_waiting() && answers.empty() && sleep_.still()) {
    sleep_.owe();
    return;
  }
  settle();
  runtime_.set_frame(app_->frame_number() + 1);
  const std::vector<press> reached = input_.take_presses();
  app_->run_frame({reached, answers});
  sleep_.ran(*app_);
}

void headless_session::wake() { sleep_.wake(); }

void headless_session::settle() {
  sleep_.settle(*app_);
  runtime_.set_frame(app_->frame_number());
}

routed headless_session::route(const press& p) { return input_.route(p); }

routed headless_session::key(app_key k) { return input_.route(key_input{k, std::nullopt}); }

void headless_session::frames(long long n) {
  for (long long i = 0; i < n; ++i) frame();
}

void headless_session::press_at(double x, double y) {
  const press p{x, y};
  frame(std::span<const press>(&p, 1));
}

}  // namespace corevia
