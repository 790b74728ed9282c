// When Corevia is closed, corevia-remind must still run when a reminder
// falls due. This arranges its next start:
//
// - where a systemd user manager runs: a persistent user timer,
//   corevia-remind.timer with corevia-remind.service, in
//   $XDG_CONFIG_HOME/systemd/user (Persistent=true: a time missed while
//   the machine was off fires at the next login);
// - elsewhere: an XDG autostart entry, corevia-remind.desktop in
//   $XDG_CONFIG_HOME/autostart, that starts corevia-remind --wait at each
//   login; it then waits for the next due time.
//
// The timer is written in UTC, so a time in a spring-forward gap still
// comes (at the gap's end). With nothing pending every file is removed
// again. The program's path goes into the files quoted for their formats
// (a path systemd takes as no executable name, with a quote or a
// backslash, is started through env); one that cannot be written safely
// at all (a line break) arranges nothing. No SDL.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace corevia::desktop {

struct session_paths {
  std::filesystem::path config_home;  // $XDG_CONFIG_HOME, else ~/.config
  std::filesystem::path runtime_dir;  // $XDG_RUNTIME_DIR; may be empty
};
session_paths session_paths_from_environment();

// Whether a systemd user manager serves this session (its private socket
// is in the runtime folder).
bool user_manager_runs(const session_paths& paths);

enum class wake_kind { none, timer, autostart };

// The file texts. Exposed for tests.
std::string timer_unit_text(date_time wake);
std::optional<std::string> service_unit_text(const std::filesystem::path& program);
std::optional<std::string> autostart_entry_text(const std::filesystem::path& program);

class wake_up {
 public:
  static constexpr const char* kTimer = "corevia-remind.timer";
  static constexpr const char* kService = "corevia-remind.service";
  static constexpr const char* kAutostart = "corevia-remind.desktop";

  // Runs one command (systemctl) and says whether it succeeded.
  using command_runner = std::function<bool(const std::vector<std::string>&)>;

  // `run` defaults to running the command for real.
  wake_up(session_paths paths, std::filesystem::path program, command_runner run = {});

  // Arranges the next start at `when`, or removes every arrangement when
  // there is no next time. What was arranged.
  wake_kind arm(std::optional<date_time> when);

  std::filesystem::path timer_file() const;
  std::filesystem::path service_file() const;
  std::filesystem::path wants_link() const;
  std::filesystem::path autostart_file() const;

 private:
  wake_kind arm_timer(date_time when);
  wake_kind arm_autostart();
  void remove_timer();
  void remove_autostart();

  session_paths paths_;
  std::filesystem::path program_;
  command_runner run_;
};

}  // namespace corevia::desktop
