// Corevia on the desktop: the app on the SDL2 runtime. It takes no
// options: the private storage folder (save file, reminders) is the
// desktop's own, $XDG_DATA_HOME/corevia or ~/.local/share/corevia.
#include "app/corevia_app.h"
#include "core/save_store.h"
#include "runtimes/common/posix/assets.h"
#include "runtimes/common/posix/folder_lock.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/desktop/sdl/runtime.h"

int main() {
  using namespace corevia;
  const std::filesystem::path data = sdl::default_data_folder();
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  // One Corevia per data folder, so two windows never write over each other.
  folder_lock lock;
  if (lock.take(data) == folder_lock::outcome::busy) {
    sdl::tell_already_open();
    return 0;
  }

  const std::filesystem::path assets = asset_folder();
  deployment config = load_deployment(assets / "deployment.ini");
  sdl::runtime runtime({assets, data, config.social_app_id, lock.descriptor()});
  if (!runtime.ok()) return 1;

  posix_file_system fs;
  const platform os = runtime.services();
  save_store store(fs, data, [&os] { return os.clock.now(); });
  const std::unique_ptr<app_loop> app = make_corevia(os, store, std::move(config));
  return runtime.run(*app);
}
