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
// next start and at destruction, so none is left a zombie for long.
class child_launcher {
 public:
  ~child_launcher();
  // False when `program` could not be started.
  bool launch(const std::filesystem::path& program, const std::vector<std::string>& args);
  void reap();

 private:
  std::vector<pid_t> running_;
};

// Runs `argv` (argv[0] looked up in PATH), its output discarded, and waits
// for it up to `timeout_ms`, after which it is killed. Its exit status, or
// nothing when it could not run or was killed.
std::optional<int> run_command(const std::vector<std::string>& argv, int timeout_ms);

}  // namespace corevia::desktop
