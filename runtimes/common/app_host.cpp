/*
 * Builds the store, app and input router over one runtime, then drives frames, telling sleep_
 * after each how long the app stays still.
 */
#include "runtimes/common/app_host.h"

#include <utility>

namespace corevia {

app_host::app_host(const runtime_parts& runtime, file_system& files, const std::filesystem::path& data_folder,
                   deployment config, const app_factory& make)
    : services_(runtime.services),
      store_(files, data_folder, [this] { return services_.clock.now(); }),
      app_(make(services_, store_, std::move(config))),
      input_(runtime.interstitial, runtime.dialog) {
  input_.attach(*app_);
}

void app_host::launch() {
  app_->launch();
  sleep_.ran(*app_);
}

void app_host::run_frame(const std::vector<prompt_answer>& answers) {
  // Owed frames pass first, so the app's frame count is current before it sees the presses.
  sleep_.settle(*app_);
  const std::vector<press> reached = input_.take_presses();
  app_->run_frame({reached, answers});
  sleep_.ran(*app_);
}

}  // namespace corevia
