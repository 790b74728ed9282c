/*
 * Joins the recording runtime to the app host and decides for each frame whether it runs or is
 * owed. Input is routed first; then the frame is either put on the sleep account or run, once the
 * owed ones have been passed. The runtime's frame number is set before the app runs, so that the
 * events it prints carry the right stamp.
 */
#include "runtimes/headless/session.h"

#include <vector>

#include "runtimes/common/posix/assets.h"

namespace corevia {

// The host is given runtime_ and own_files_, so both must stay declared before it in the class.
headless_session::headless_session(const app_factory& make, std::ostream& events,
                                   const session_options& options)
    : runtime_(events, options.now, options.seed, options.is_ios),
      host_({runtime_.services(), runtime_, runtime_}, options.files ? *options.files : own_files_, options.data,
            options.config ? *options.config : load_deployment(asset_folder() / "deployment.ini"), make),
      sleeping_(options.sleep) {}

void headless_session::launch() {
  runtime_.set_frame(0);
  host_.launch();
}

void headless_session::frame(std::span<const press> presses) {
  for (const press& p : presses) host_.route(p);
  const std::vector<prompt_answer> answers = runtime_.take_answers();
  // A frame is owed only when nothing waits for it. Input routed earlier by key or route counts
  // through presses_waiting, and the answers have already left the runtime's queue, so returning
  // with some in hand would lose them.
  if (sleeping_ && presses.empty() && !host_.presses_waiting() && answers.empty() && host_.sleep().still()) {
    host_.sleep().owe();
    return;
  }
  settle();
  // Read after settle, so that the number follows on from the owed frames.
  runtime_.set_frame(host_.app().frame_number() + 1);
  host_.run_frame(answers);
}

void headless_session::wake() { host_.sleep().wake(); }

void headless_session::settle() {
  host_.settle();
  runtime_.set_frame(host_.app().frame_number());
}

routed headless_session::route(const press& p) { return host_.route(p); }

routed headless_session::key(app_key k) { return host_.route(key_input{k, std::nullopt}); }

void headless_session::frames(long long n) {
  for (long long i = 0; i < n; ++i) frame();
}

void headless_session::press_at(double x, double y) {
  const press p{x, y};
  frame(std::span<const press>(&p, 1));
}

}  // namespace corevia
