#include "runtimes/desktop/reminders/wake_up.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <tuple>
#include <fstream>
#include <sstream>

#include "core/date_time.h"
#include "runtimes/desktop/reminders/child_process.h"
#include "runtimes/desktop/reminders/data_folder.h"

namespace corevia::desktop {

namespace {

// systemctl talks to a live manager; one that does not answer in this
// time is taken as not there.
constexpr int kCommandTimeoutMs = 10'000;

bool has_control_characters(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

// One quoted word of a systemd command line: \ and " escaped C-style, %
// doubled (a specifier otherwise), $ doubled (an expansion in an argument).
std::string systemd_word(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '%' || c == '$') out += c;
    out += c;
  }
  return out + "\"";
}

// The program of a systemd command line. systemd takes no executable name
// with a backslash or a quote in it, so such a program is started through
// env, its path then being an argument.
bool systemd_refuses_as_executable(const std::string& s) {
  return s.find_first_of("\\\"'") != std::string::npos;
}
std::optional<std::string> systemd_program(const std::string& s) {
  if (has_control_characters(s)) return std::nullopt;
  if (systemd_refuses_as_executable(s)) return "/usr/bin/env " + systemd_word(s);
  std::string out = "\"";
  for (const char c : s) {
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// One argument of a desktop entry's Exec, by the desktop entry rules:
// quoted, with " ` $ \ escaped inside the quotes, then the backslashes
// escaped again for the string value. A % (a field code's start) may not
// stand inside quotes: it is written between quoted parts, as %%.
std::optional<std::string> desktop_exec_word(const std::string& s) {
  if (has_control_characters(s)) return std::nullopt;
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\\\""; break;
      case '`': out += "\\\\`"; break;
      case '$': out += "\\\\$"; break;
      case '\\': out += "\\\\\\\\"; break;
      case '%': out += "\"%%\""; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// A wall-clock time of this zone as systemd reads it in UTC; a time that
// does not exist here (a spring-forward gap) is the first that does after
// it, so it still comes.
std::string utc_calendar_text(date_time wake) {
  const civil_time c = to_civil(wake);
  std::tm want{};
  want.tm_year = c.year - 1900;
  want.tm_mon = c.month - 1;
  want.tm_mday = c.day;
  want.tm_hour = c.hour;
  want.tm_min = c.minute;
  want.tm_sec = c.second;
  const auto key = [](const std::tm& t) {
    return std::make_tuple(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  };
  std::tm probe = want;
  probe.tm_isdst = -1;
  std::time_t at = std::mktime(&probe);
  std::tm local{};
  if (at != -1 && localtime_r(&at, &local) && key(local) != key(want)) {
    // In a gap: the earliest second, within the few hours around, whose
    // wall-clock time is not before the wanted one.
    std::time_t lo = at - 4 * 3600, hi = at + 4 * 3600;
    while (lo < hi) {
      const std::time_t mid = lo + (hi - lo) / 2;
      std::tm m{};
      localtime_r(&mid, &m);
      if (key(m) < key(want)) lo = mid + 1;
      else hi = mid;
    }
    at = lo;
  }
  std::tm utc{};
  gmtime_r(&at, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

bool write_file(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

std::optional<std::string> file_text(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool remove_file(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::remove(file, ec);
}

}  // namespace

session_paths session_paths_from_environment() {
  session_paths p;
  p.config_home = environment_path("XDG_CONFIG_HOME");
  if (p.config_home.empty()) {
    const std::filesystem::path home = home_folder();
    if (!home.empty()) p.config_home = home / ".config";
  }
  p.runtime_dir = environment_path("XDG_RUNTIME_DIR");
  return p;
}

bool user_manager_runs(const session_paths& paths) {
  if (paths.runtime_dir.empty()) return false;
  struct stat st {};
  const std::filesystem::path socket = paths.runtime_dir / "systemd" / "private";
  return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string timer_unit_text(date_time wake) {
  // In UTC: a local wall-clock time in a spring-forward gap would never
  // elapse.
  return "[Unit]\n"
         "Description=Corevia workout reminder\n"
         "\n"
         "[Timer]\n"
         "OnCalendar=" + utc_calendar_text(wake) + "\n"
         // To the second, not the default minute.
         "AccuracySec=1s\n"
         "Persistent=true\n"
         "\n"
         "[Install]\n"
         "WantedBy=timers.target\n";
}

std::optional<std::string> service_unit_text(const std::filesystem::path& program) {
  const std::optional<std::string> exec = systemd_program(program.string());
  if (!exec) return std::nullopt;
  return "[Unit]\n"
         "Description=Corevia workout reminder\n"
         "\n"
         "[Service]\n"
         "Type=exec\n"
         "ExecStart=" + *exec + "\n"
         // Corevia, opened from the notification, outlives this service.
         "KillMode=process\n";
}

std::optional<std::string> autostart_entry_text(const std::filesystem::path& program) {
  const std::optional<std::string> word = desktop_exec_word(program.string());
  if (!word) return std::nullopt;
  // GLib looks for the program as the Exec names it, before a %% becomes
  // %: a program with a % in its path is started through env.
  const std::string exec = program.string().find('%') == std::string::npos ? *word : "env " + *word;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Corevia reminders\n"
         "Comment=Shows Corevia's workout reminders when they fall due\n"
         "Exec=" + exec + " --wait\n"
         "Terminal=false\n"
         "NoDisplay=true\n";
}

wake_up::wake_up(session_paths paths, std::filesystem::path program, command_runner run)
    : paths_(std::move(paths)), program_(std::move(program)), run_(std::move(run)) {
  if (!run_)
    run_ = [](const std::vector<std::string>& argv) { return run_command(argv, kCommandTimeoutMs) == 0; };
}

std::filesystem::path wake_up::timer_file() const {
  return paths_.config_home / "systemd" / "user" / kTimer;
}
std::filesystem::path wake_up::service_file() const {
  return paths_.config_home / "systemd" / "user" / kService;
}
std::filesystem::path wake_up::wants_link() const {
  return paths_.config_home / "systemd" / "user" / "timers.target.wants" / kTimer;
}
std::filesystem::path wake_up::autostart_file() const {
  return paths_.config_home / "autostart" / kAutostart;
}

wake_kind wake_up::arm(std::optional<date_time> when) {
  if (paths_.config_home.empty()) return wake_kind::none;
  if (!when) {
    remove_timer();
    remove_autostart();
    return wake_kind::none;
  }
  if (user_manager_runs(paths_) && service_unit_text(program_)) {
    remove_autostart();
    return arm_timer(*when);
  }
  // No user manager, or a program path systemd cannot take.
  remove_timer();
  return arm_autostart();
}

wake_kind wake_up::arm_timer(date_time when) {
  const std::optional<std::string> service = service_unit_text(program_);
  if (!service) return wake_kind::none;
  const std::string timer = timer_unit_text(when);
  std::error_code ec;
  const bool same = file_text(timer_file()) == timer && file_text(service_file()) == *service &&
                    std::filesystem::is_symlink(wants_link(), ec);
  if (same) return wake_kind::timer;
  if (!write_file(service_file(), *service) || !write_file(timer_file(), timer))
    return wake_kind::none;
  // What `systemctl enable` makes: the timer starts with every login.
  std::filesystem::create_directories(wants_link().parent_path(), ec);
  if (!std::filesystem::is_symlink(wants_link(), ec)) {
    std::filesystem::remove(wants_link(), ec);
    std::filesystem::create_symlink(std::filesystem::path("..") / kTimer, wants_link(), ec);
  }
  run_({"systemctl", "--user", "daemon-reload"});
  // A restart takes the new time; it also fires at once a time that has
  // passed since the timer last fired (Persistent).
  run_({"systemctl", "--user", "restart", kTimer});
  return wake_kind::timer;
}

wake_kind wake_up::arm_autostart() {
  const std::optional<std::string> entry = autostart_entry_text(program_);
  if (!entry) return wake_kind::none;
  if (file_text(autostart_file()) != *entry && !write_file(autostart_file(), *entry))
    return wake_kind::none;
  return wake_kind::autostart;
}

void wake_up::remove_timer() {
  std::error_code ec;
  const bool there = std::filesystem::exists(timer_file(), ec) ||
                     std::filesystem::is_symlink(wants_link(), ec);
  if (!there) return;
  if (user_manager_runs(paths_)) run_({"systemctl", "--user", "stop", kTimer});
  remove_file(wants_link());
  remove_file(timer_file());
  remove_file(service_file());
  if (user_manager_runs(paths_)) run_({"systemctl", "--user", "daemon-reload"});
}

void wake_up::remove_autostart() { remove_file(autostart_file()); }

}  // namespace corevia::desktop
