/*
 * Starts child processes with posix_spawn and collects them with waitpid. launch() and
 * run_command() both go through spawn(), which gives the child a null standard input, default
 * signal handling and a session of its own. The launcher keeps started pids in one list, and
 * reap() moves those that ended to a short list of wait statuses; running() and exit_status() only
 * read these lists. run_command() keeps no such state and polls its one child until it ends or the
 * time runs out.
 */
#include "runtimes/desktop/reminders/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace corevia::desktop {

namespace {

// The pointers lead into the strings of `args`, which must stay alive and unchanged until the
// spawn call is done; the null entry marks the end of argv.
std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// posix_spawn with standard input (and, when `quiet`, the output) on
// /dev/null, in a new session; -1 when it failed.
pid_t spawn(const char* file, std::vector<std::string> args, bool search_path, bool quiet,
            int inherit = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // The child carries out these actions in the order they are added. Closing comes last because it
  // would otherwise take away the descriptor that `inherit` is copied from.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // The copy is made without close-on-exec (glibc clears it for a dup2
  // onto itself too), so it stays open in the child.
  if (inherit >= 0)
    posix_spawn_file_actions_adddup2(&actions, inherit, child_launcher::kInheritedFd);
  // Nothing else of this process's reaches the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, inherit >= 0 ? child_launcher::kInheritedFd + 1 : 3);
  // A fresh signal mask and default handlers, whatever the caller set.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // The mask and the default set stored above take effect only with their flags set here.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv = argv_of(args);
  pid_t pid = -1;
  const int rc = search_path ? posix_spawnp(&pid, file, &actions, &attr, argv.data(), environ)
                             : posix_spawn(&pid, file, &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

std::filesystem::path own_executable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe;
}

child_launcher::~child_launcher() { reap(); }

pid_t child_launcher::launch(const std::filesystem::path& program,
                             const std::vector<std::string>& args, int inherit) {
  reap();
  std::vector<std::string> all{program.string()};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = spawn(program.c_str(), std::move(all), false, false, inherit);
  if (pid >= 0) running_.push_back(pid);
  return pid;
}

void child_launcher::reap() {
  std::erase_if(running_, [this](pid_t pid) {
    int status = 0;
    // 0 means the child still runs. An error is filed as status -1, which exit_status() reports as
    // nothing, and the pid is not asked about again.
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == 0) return false;
    ended_.emplace_back(pid, r == pid ? status : -1);
    // When a 17th status comes in, the oldest goes; exit_status() then gives nothing for that pid,
    // just as for one still running.
    if (ended_.size() > 16) ended_.erase(ended_.begin());
    return true;
  });
}

bool child_launcher::running(pid_t pid) const {
  return std::find(running_.begin(), running_.end(), pid) != running_.end();
}

std::optional<int> child_launcher::exit_status(pid_t pid) const {
  for (const auto& [p, status] : ended_)
    if (p == pid) return status >= 0 && WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
  return std::nullopt;
}

std::optional<int> run_command(const std::vector<std::string>& argv, int timeout_ms) {
  if (argv.empty()) return std::nullopt;
  const pid_t pid = spawn(argv[0].c_str(), argv, true, true);
  if (pid < 0) return std::nullopt;
  int status = 0;
  // Counts the pauses, not the clock: with a `timeout_ms` of 25 the child is checked at 0, 10, 20
  // and 30, and killed at 30.
  for (int waited = 0;; waited += 10) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0) return std::nullopt;
    // The waitpid after the kill blocks until the child is collected, so it does not stay behind
    // as a zombie.
    if (waited >= timeout_ms) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    const timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace corevia::desktop
