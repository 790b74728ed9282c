// Starting other programs: never through a shell, every argument passed as
// it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace corevia::desktop {

// The running program's own file (from /proc/self/exe); empty when unknown.
std::filesystem::path own_executable();

// Starts programs that outlive the call, each in a session of its own with
// standard input from /dev/null, and reaps the ones that have ended at the
// next start, at each reap() and at destruction, so none is left a zombie
// for long.
class child_launcher {
 public:
  // The descriptor a child gets as its descriptor 3 (kInheritedFd).
  static constexpr int kInheritedFd = 3;

  ~child_launcher();
  // The child's process id; -1 when `program` could not be started.
  // `inherit`, when not negative, becomes the child's descriptor 3; no
  // other descriptor of this process reaches it.
  pid_t launch(const std::filesystem::path& program, const std::vector<std::string>& args,
               int inherit = -1);
  void reap();
  // Whether `pid` (from launch) still runs, as of the last reap.
  bool running(pid_t pid) const;
  // The exit status of an ended `pid`; nothing while it runs or when it
  // did not exit normally.
  std::optional<int> exit_status(pid_t pid) const;

 private:
  std::vector<pid_t> running_;
  std::vector<std::pair<pid_t, int>> ended_;  // pid, wait status; the last few
};

// Runs `argv` (argv[0] looked up in PATH), its output discarded, and waits
// for it up to `timeout_ms`, after which it is killed. Its exit status, or
// nothing when it could not run or was killed.
std::optional<int> run_command(const std::vector<std::string>& argv, int timeout_ms);

}  // namespace corevia::desktop
