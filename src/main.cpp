// Corevia on the desktop: the app on the SDL2 runtime. It takes no
// options: the private storage folder (save file, reminders) is the
// desktop's own, $XDG_DATA_HOME/corevia or ~/.local/share/corevia.
#include "core/file_system.h"
#include "core/save_store.h"
#include "platform/sdl/runtime.h"
#include "shell/app.h"
#include "shell/deployment.h"

int main() {
  using namespace corevia;
  const std::filesystem::path data = sdl::default_data_folder();
  std::error_code ec;
  std::filesystem::create_directories(data, ec);

  const std::filesystem::path assets = asset_folder();
  deployment config = load_deployment(assets / "deployment.ini");
  sdl::runtime runtime({assets, data, config.social_app_id});
  if (!runtime.ok()) return 1;

  posix_file_system fs;
  save_store store(fs, data);
  app a(runtime.services(), store, std::move(config));
  return runtime.run(a);
}
