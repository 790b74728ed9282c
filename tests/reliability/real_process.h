// Runs the real corevia-play on real files, as its own process: a shell
// line with its environment, a time limit, and what it printed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "play_session.h"

namespace corevia::testing {

// The driver under test and the library that fails its disk.
// COREVIA_PLAY_UNDER_TEST runs the cases against another build (an older
// one, to see a case fail before its fix).
inline std::filesystem::path play_binary() {
  const char* other = std::getenv("COREVIA_PLAY_UNDER_TEST");
  return other && *other ? std::filesystem::path(other) : std::filesystem::path(COREVIA_PLAY);
}
inline std::filesystem::path eio_shim() { return COREVIA_EIO_SHIM; }

// Single-quoted for the shell.
inline std::string quoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct process_result {
  int status = -1;  // the exit status; 124 when the time limit ended it
  std::string out, err;
  bool has(const std::string& line) const {
    std::size_t at = 0;
    while ((at = out.find(line, at)) != std::string::npos) {
      const bool starts = at == 0 || out[at - 1] == '\n';
      const bool ends = at + line.size() == out.size() || out[at + line.size()] == '\n';
      if (starts && ends) return true;
      at += line.size();
    }
    return false;
  }
};

// Runs `command` with /bin/sh in `folder`, at most `seconds` long.
inline process_result run_shell(const std::filesystem::path& folder, const std::string& command,
                                int seconds = 60) {
  const std::filesystem::path out = folder / "run.out", err = folder / "run.err";
  const std::string line = "cd " + quoted(folder.string()) + " && timeout -s KILL " + std::to_string(seconds) +
                           " sh -c " + quoted(command) + " >" + quoted(out.string()) + " 2>" +
                           quoted(err.string());
  const int raw = std::system(line.c_str());
  process_result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (r.status == 137) r.status = 124;  // killed by the time limit
  r.out = read_file(out);
  r.err = read_file(err);
  return r;
}

// "corevia-play --data DATA --now ... --seed 7 SCRIPT", ready for run_shell.
inline std::string play_line(const std::filesystem::path& data, const std::filesystem::path& script,
                             const std::string& binary = play_binary().string()) {
  return quoted(binary) + " --data " + quoted(data.string()) + " --now '2026-03-05 18:30:00' --seed 7 " +
         quoted(script.string());
}

inline bool running_as_root() { return ::geteuid() == 0; }

// A prefix that runs a command as an unprivileged user (root ignores file
// permissions), or nothing when the tests already run as one.
inline std::string as_user() { return running_as_root() ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : ""; }

}  // namespace corevia::testing
