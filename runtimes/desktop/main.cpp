// Corevia on the desktop: the app on the SDL2 runtime. The private storage
// folder (save file, reminders) is the desktop's own, $XDG_DATA_HOME/corevia
// or ~/.local/share/corevia. Without a window: `corevia --export FILE`
// writes the records to FILE as they are, `corevia --import FILE [--yes]`
// replaces them with FILE's, after asking on a terminal.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/corevia_app.h"
#include "core/records_transfer.h"
#include "core/save_store.h"
#include "runtimes/common/app_host.h"
#include "runtimes/common/posix/assets.h"
#include "runtimes/common/posix/folder_lock.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/common/posix/system_clock.h"
#include "runtimes/desktop/sdl/about_box.h"
#include "runtimes/desktop/sdl/front_requests.h"
#include "runtimes/desktop/sdl/runtime.h"

namespace {

using namespace corevia;

constexpr const char* kUsage = "usage: corevia [--export FILE | --import FILE [--yes] | --version | --help]";

constexpr const char* kHelp =
    "Corevia, an adaptive sit-up coach, in a window of its own.\n"
    "\n"
    "  corevia                      open the window\n"
    "  corevia --export FILE        write the records to FILE\n"
    "  corevia --import FILE [--yes]\n"
    "                               replace the records with FILE's\n"
    "  corevia --version            print the version\n"
    "  corevia --help               print this help\n"
    "\n"
    "In the window: the keys press the buttons on screen, F1 shows About.\n";

bool confirmed(const records::checked_import& checked) {
  std::cout << "The file holds " << checked.message << ".\n"
            << "Replace your records with it? Your records now are kept as a dated copy. [y/N] " << std::flush;
  std::string answer;
  std::getline(std::cin, answer);
  return answer == "y" || answer == "Y" || answer == "yes";
}

int transfer(int argc, char** argv, posix_file_system& fs, const std::filesystem::path& data) {
  const std::string verb = argv[1];
  const bool yes = argc == 4 && std::string(argv[3]) == "--yes";
  if (!((verb == "--export" && argc == 3) || (verb == "--import" && (argc == 3 || yes)))) {
    std::cerr << kUsage << '\n';
    return 2;
  }
  folder_lock lock;
  if (lock.take(data) == folder_lock::outcome::busy) {
    std::cerr << "corevia: Corevia is open; close it first.\n";
    return 1;
  }
  // Replays what an earlier run could not save, before anything is read.
  save_store store(fs, data, [] { return local_now(); });
  records::outcome done;
  if (verb == "--export") {
    std::error_code ec;
    done = records::export_records(fs, store, std::filesystem::absolute(argv[2], ec));
  } else {
    const records::checked_import checked = records::check_import(fs, argv[2]);
    if (checked.ok && !yes && !::isatty(STDIN_FILENO)) {
      done = {false, "Not replaced: add --yes to import without being asked."};
    } else if (checked.ok && !yes && !confirmed(checked)) {
      done = {false, "Not replaced: your records are as they were."};
    } else {
      done = records::import_records(fs, store, checked, records::stamp_text(local_now()));
    }
  }
  (done.ok ? std::cout : std::cerr) << (done.ok ? "" : "corevia: ") << done.message << '\n';
  return done.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before anything is made or opened.
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << sdl::version_line() << '\n';
    return 0;
  }
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage << "\n\n" << kHelp << "\nRecords are kept in " << sdl::default_data_folder().string()
              << ".\n";
    return 0;
  }
  const std::filesystem::path data = sdl::default_data_folder();
  posix_file_system fs;
  fs.make_folder(data);  // 0700, and durably
  if (argc > 1) return transfer(argc, argv, fs, data);
  // One Corevia per data folder, so two windows never write over each other.
  folder_lock lock;
  if (lock.take(data) == folder_lock::outcome::busy) {
    // The running one brings its window forward; the box only where it
    // cannot be asked.
    if (!sdl::ask_to_come_forward(data)) sdl::tell_already_open();
    return 0;
  }

  const std::filesystem::path assets = asset_folder();
  deployment config = load_deployment(assets / "deployment.ini");
  sdl::runtime runtime({assets, data, config.social_app_id, lock.descriptor()});
  if (!runtime.ok()) return 1;

  app_host host(runtime.parts(), fs, data, std::move(config), make_corevia);
  return runtime.run(host);
}
