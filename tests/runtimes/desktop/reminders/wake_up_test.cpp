#include "runtimes/desktop/reminders/wake_up.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/date_time.h"
#include "desktop_fixture.h"
#include "runtimes/desktop/reminders/child_process.h"

namespace corevia::desktop {
namespace {

using commands = std::vector<std::vector<std::string>>;

// A session with or without a user manager: its private socket is real.
struct session {
  temp_folder dir;
  session_paths paths{dir.path / "config", dir.path / "run"};
  commands ran;
  int socket_fd = -1;

  session() { std::filesystem::create_directories(paths.runtime_dir); }
  ~session() {
    if (socket_fd >= 0) ::close(socket_fd);
  }
  void start_user_manager() {
    std::filesystem::create_directories(paths.runtime_dir / "systemd");
    const std::string path = (paths.runtime_dir / "systemd" / "private").string();
    socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  wake_up waker(const std::filesystem::path& program = "/usr/bin/corevia-remind") {
    return wake_up(paths, program, [this](const std::vector<std::string>& argv) {
      ran.push_back(argv);
      return true;
    });
  }
};

const date_time kDue = to_date_time({2026, 3, 7, 18, 30, 5});

// The process's time zone for one test.
class zone {
 public:
  explicit zone(const char* tz) {
    if (const char* was = std::getenv("TZ")) before_ = was;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~zone() {
    if (before_) ::setenv("TZ", before_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> before_;
};

// What `systemd-analyze calendar` says of `spec`: its "Next elapse" line.
std::optional<std::string> next_elapse(const std::string& spec) {
  const std::string command = "systemd-analyze calendar '" + spec + "' 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  const std::size_t at = out.find("Next elapse: ");
  if (at == std::string::npos) return std::nullopt;
  return out.substr(at + 13, out.find('\n', at) - at - 13);
}

bool have_systemd_analyze() {
  return run_command({"systemd-analyze", "--version"}, 10'000) == 0;
}

TEST(WakeUp, WithAUserManagerAPersistentTimerToTheSecond) {
  const zone utc("UTC");
  session s;
  s.start_user_manager();
  ASSERT_TRUE(user_manager_runs(s.paths));
  wake_up w = s.waker();
  EXPECT_EQ(w.arm(kDue), wake_kind::timer);

  EXPECT_EQ(slurp(w.timer_file()),
            "[Unit]\n"
            "Description=Corevia workout reminder\n"
            "\n"
            "[Timer]\n"
            "OnCalendar=2026-03-07 18:30:05 UTC\n"
            "AccuracySec=1s\n"
            "Persistent=true\n"
            "\n"
            "[Install]\n"
            "WantedBy=timers.target\n");
  EXPECT_EQ(slurp(w.service_file()),
            "[Unit]\n"
            "Description=Corevia workout reminder\n"
            "\n"
            "[Service]\n"
            "Type=exec\n"
            "ExecStart=\"/usr/bin/corevia-remind\"\n"
            "KillMode=process\n");
  EXPECT_EQ(w.timer_file(), s.paths.config_home / "systemd/user/corevia-remind.timer");
  // Enabled as `systemctl enable` does it, so each login starts it.
  ASSERT_TRUE(std::filesystem::is_symlink(w.wants_link()));
  EXPECT_EQ(std::filesystem::read_symlink(w.wants_link()), "../corevia-remind.timer");
  EXPECT_EQ(std::filesystem::canonical(w.wants_link()), std::filesystem::canonical(w.timer_file()));
  EXPECT_EQ(s.ran, (commands{{"systemctl", "--user", "daemon-reload"},
                             {"systemctl", "--user", "restart", "corevia-remind.timer"}}));
  EXPECT_FALSE(std::filesystem::exists(w.autostart_file()));

  // The same time again changes nothing and asks the manager nothing.
  s.ran.clear();
  EXPECT_EQ(w.arm(kDue), wake_kind::timer);
  EXPECT_TRUE(s.ran.empty());

  // A new time is taken at once.
  w.arm(add_days(kDue, 2));
  EXPECT_NE(slurp(w.timer_file()).find("OnCalendar=2026-03-09 18:30:05 UTC\n"), std::string::npos);
  EXPECT_EQ(s.ran.size(), 2u);

  // Nothing pending: stopped, and every file removed.
  s.ran.clear();
  EXPECT_EQ(w.arm(std::nullopt), wake_kind::none);
  EXPECT_EQ(s.ran, (commands{{"systemctl", "--user", "stop", "corevia-remind.timer"},
                             {"systemctl", "--user", "daemon-reload"}}));
  EXPECT_FALSE(std::filesystem::exists(w.timer_file()));
  EXPECT_FALSE(std::filesystem::exists(w.service_file()));
  EXPECT_FALSE(std::filesystem::is_symlink(w.wants_link()));
}

TEST(WakeUp, WithoutAUserManagerAnAutostartEntryThatWaits) {
  session s;
  ASSERT_FALSE(user_manager_runs(s.paths));
  wake_up w = s.waker();
  EXPECT_EQ(w.arm(kDue), wake_kind::autostart);
  EXPECT_EQ(w.autostart_file(), s.paths.config_home / "autostart/corevia-remind.desktop");
  EXPECT_EQ(slurp(w.autostart_file()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Corevia reminders\n"
            "Comment=Shows Corevia's workout reminders when they fall due\n"
            "Exec=\"/usr/bin/corevia-remind\" --wait\n"
            "Terminal=false\n"
            "NoDisplay=true\n");
  EXPECT_TRUE(s.ran.empty());
  EXPECT_FALSE(std::filesystem::exists(w.timer_file()));

  // A user manager appears (another session kind): the timer takes over.
  s.start_user_manager();
  EXPECT_EQ(w.arm(kDue), wake_kind::timer);
  EXPECT_FALSE(std::filesystem::exists(w.autostart_file()));
  EXPECT_TRUE(std::filesystem::exists(w.timer_file()));

  session plain;
  wake_up p = plain.waker();
  p.arm(kDue);
  EXPECT_EQ(p.arm(std::nullopt), wake_kind::none);
  EXPECT_FALSE(std::filesystem::exists(p.autostart_file()));
  EXPECT_TRUE(plain.ran.empty());
}

TEST(WakeUp, TheProgramPathIsQuotedForEachFormat) {
  struct quote_case {
    std::string program;
    std::optional<std::string> exec_start;
    std::string autostart_exec;
  };
  const quote_case cases[] = {
      {"/opt/Core via/bin/corevia-remind", "\"/opt/Core via/bin/corevia-remind\"",
       "\"/opt/Core via/bin/corevia-remind\" --wait"},
      // Specifiers in systemd (the program is not expanded, so $ stays);
      // field codes (a % only between quoted parts, where GLib takes it),
      // quotes and expansions in the desktop entry: all inert.
      {"/h/100%/$HOME/`x`", "\"/h/100%%/$HOME/`x`\"", "env \"/h/100\"%%\"/\\\\$HOME/\\\\`x\\\\`\" --wait"},
      // systemd takes no executable name with a quote or a backslash: env
      // starts it.
      {"/h/a\"b/c\\d", "/usr/bin/env \"/h/a\\\"b/c\\\\d\"", "\"/h/a\\\\\"b/c\\\\\\\\d\" --wait"},
  };
  for (const quote_case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::optional<std::string> service = service_unit_text(c.program);
    ASSERT_EQ(service.has_value(), c.exec_start.has_value());
    if (service) {
      EXPECT_NE(service->find("\nExecStart=" + *c.exec_start + "\n"), std::string::npos) << *service;
    }
    const std::optional<std::string> entry = autostart_entry_text(c.program);
    ASSERT_TRUE(entry);
    EXPECT_NE(entry->find("\nExec=" + c.autostart_exec + "\n"), std::string::npos) << *entry;
  }

  // A line break would start a new key: nothing is written.
  session s;
  wake_up w = s.waker("/tmp/x\nExecStartPre=/bin/rm -rf ~/corevia-remind");
  EXPECT_EQ(w.arm(kDue), wake_kind::none);
  EXPECT_FALSE(std::filesystem::exists(w.autostart_file()));
  s.start_user_manager();
  EXPECT_EQ(w.arm(kDue), wake_kind::none);
  EXPECT_FALSE(std::filesystem::exists(w.service_file()));
  EXPECT_TRUE(s.ran.empty());

  // A path systemd takes only as an argument, with a user manager: the
  // timer, through env.
  session q;
  q.start_user_manager();
  wake_up quoted = q.waker("/opt/a\"b/corevia-remind");
  EXPECT_EQ(quoted.arm(kDue), wake_kind::timer);
  EXPECT_FALSE(std::filesystem::exists(quoted.autostart_file()));
}

TEST(WakeUp, ATimeInASpringForwardGapStillElapses) {
  struct gap_case {
    const char* zone;
    civil_time local;
    const char* on_calendar;  // the first moment whose wall-clock time is not before it
  };
  const gap_case cases[] = {
      {"Europe/London", {2027, 3, 28, 1, 30, 2}, "2027-03-28 01:00:00 UTC"},
      {"America/New_York", {2027, 3, 14, 2, 30, 0}, "2027-03-14 07:00:00 UTC"},
      {"Australia/Lord_Howe", {2027, 10, 3, 2, 15, 0}, "2027-10-02 15:30:00 UTC"},
      // Outside a gap: the same moment.
      {"Europe/London", {2027, 6, 1, 12, 0, 0}, "2027-06-01 11:00:00 UTC"},
      {"America/New_York", {2027, 3, 14, 3, 0, 0}, "2027-03-14 07:00:00 UTC"},
  };
  const bool analyze = have_systemd_analyze();
  for (const gap_case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + timestamp_text(to_date_time(c.local)));
    const zone z(c.zone);
    const std::string text = timer_unit_text(to_date_time(c.local));
    EXPECT_NE(text.find(std::string("\nOnCalendar=") + c.on_calendar + "\n"), std::string::npos) << text;
    if (analyze) {
      const std::optional<std::string> next = next_elapse(c.on_calendar);
      ASSERT_TRUE(next);
      EXPECT_EQ(next->find("never"), std::string::npos) << *next;
    }
  }
}

TEST(WakeUp, SystemdReadsTheUnitsAsWritten) {
  if (!have_systemd_analyze()) GTEST_SKIP() << "no systemd-analyze";
  // A program whose path needs every kind of quoting systemd has, and one
  // for each character with a meaning in a unit file.
  const char* const folders[] = {"Core via 100% $HOME `q`", "a b", "a%b", "a\\b", "a\"b", "a$b",
                                 "a`b", "a'b", "a;b", "a&b", "a%%b", "a\\$b", "a%ub"};
  for (const char* name : folders) {
    SCOPED_TRACE(name);
    session s;
    s.start_user_manager();
    const std::filesystem::path folder = s.dir.path / name;
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "corevia-remind";
    std::filesystem::copy_file("/bin/true", program);
    wake_up w = s.waker(program);
    ASSERT_EQ(w.arm(kDue), wake_kind::timer);
    // verify checks the syntax and that ExecStart names this executable.
    EXPECT_EQ(run_command({"systemd-analyze", "verify", w.timer_file().string(), w.service_file().string()},
                          30'000),
              0)
        << slurp(w.service_file());
    // Started directly, the program itself is checked.
    if (slurp(w.service_file()).find("ExecStart=/usr/bin/env ") == std::string::npos) {
      std::filesystem::remove(program);
      EXPECT_NE(run_command({"systemd-analyze", "verify", w.service_file().string()}, 30'000), 0);
    }
  }
}

}  // namespace
}  // namespace corevia::desktop
