// corevia-probe: runs an SDL program with the present hook preloaded and
// measures it from outside. Prints one JSON object.
//
//   corevia-probe launch [--log FILE] -- PROGRAM ARGS...
//     exec -> first present (ms), then the program is told to quit; its
//     peak RSS (VmHWM) as it ends.
//   corevia-probe run --settle S --window W [--presses "T:X:Y;..."] [--log FILE]
//                 -- PROGRAM ARGS...
//     CPU (utime + stime from /proc/PID/stat) over W seconds starting S
//     seconds after exec, presents per second in that window, VmHWM at its end.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hook_page.h"

extern char** environ;

namespace {

// steady_clock is CLOCK_MONOTONIC: the probe and the hook read the same clock.
std::uint64_t monotonic_ns() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

void sleep_until(std::uint64_t ns) {
  for (;;) {
    const std::uint64_t now = monotonic_ns();
    if (now >= ns) return;
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns - now));
  }
}

// utime + stime of the whole process, in clock ticks.
long long cpu_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  long long utime = 0, stime = 0;
  // Fields 3.. follow the name; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::atoll(f.c_str());
    if (i == 15) stime = std::atoll(f.c_str());
  }
  return utime + stime;
}

long long vmhwm_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  return -1;
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: corevia-probe launch|run [--settle S] [--window W] [--presses P] "
               "[--log FILE] -- PROGRAM ARGS...\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) usage();
  const std::string mode = argv[1];
  if (mode != "launch" && mode != "run") usage();
  double settle = 2, window = 10;
  std::string presses, log = "/dev/null";
  int i = 2;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) usage();
    if (a == "--settle") settle = std::atof(argv[++i]);
    else if (a == "--window") window = std::atof(argv[++i]);
    else if (a == "--presses") presses = argv[++i];
    else if (a == "--log") log = argv[++i];
    else usage();
  }
  if (i >= argc) usage();

  // The page the hook writes into, in shared memory.
  char page_name[] = "/dev/shm/corevia-probe-XXXXXX";
  const int page_fd = mkstemp(page_name);
  if (page_fd < 0 || ftruncate(page_fd, 4096) != 0) return 1;
  void* mem = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, page_fd, 0);
  close(page_fd);
  if (mem == MAP_FAILED) return 1;
  auto* page = new (mem) hook_page{};

  const std::filesystem::path hook =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "corevia_present_hook.so";
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LD_PRELOAD=", 11) && std::strncmp(*e, "COREVIA_HOOK_", 13))
      env_text.emplace_back(*e);
  env_text.push_back("LD_PRELOAD=" + hook.string());
  env_text.push_back(std::string("COREVIA_HOOK_PAGE=") + page_name);
  if (mode == "launch") env_text.push_back("COREVIA_HOOK_QUIT=1");
  if (!presses.empty()) env_text.push_back("COREVIA_HOOK_PRESSES=" + presses);
  std::vector<char*> envp;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);

  pid_t pid = 0;
  const std::uint64_t t0 = monotonic_ns();
  if (posix_spawn(&pid, argv[i], &files, nullptr, argv + i, envp.data()) != 0) {
    std::perror("corevia-probe: spawn");
    return 1;
  }

  int status = 0;
  rusage usage_at_end{};
  if (mode == "launch") {
    wait4(pid, &status, 0, &usage_at_end);
    const bool presented = page->first_present_ns != 0;
    std::printf("{\"ok\":%s,\"launch_ms\":%.3f,\"vmhwm_kb\":%llu,\"maxrss_kb\":%ld,\"exit\":%d,"
                "\"exec_ns\":%llu}\n",
                presented ? "true" : "false",
                presented ? (page->first_present_ns - t0) / 1e6 : -1.0,
                static_cast<unsigned long long>(page->exit_vmhwm_kb), usage_at_end.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<unsigned long long>(t0));
  } else {
    const std::uint64_t start = t0 + static_cast<std::uint64_t>(settle * 1e9);
    const std::uint64_t end = start + static_cast<std::uint64_t>(window * 1e9);
    sleep_until(start);
    const long long ticks0 = cpu_ticks(pid);
    const std::uint64_t presents0 = page->presents.load();
    const std::uint64_t real0 = monotonic_ns();
    sleep_until(end);
    const long long ticks1 = cpu_ticks(pid);
    const std::uint64_t presents1 = page->presents.load();
    const double seconds = (monotonic_ns() - real0) / 1e9;
    const long long peak = vmhwm_kb(pid);
    const bool alive = waitpid(pid, &status, WNOHANG) == 0;
    if (alive) {
      kill(pid, SIGTERM);
      for (int tries = 0; tries < 300 && waitpid(pid, &status, WNOHANG) == 0; ++tries) usleep(10000);
      if (kill(pid, 0) == 0) kill(pid, SIGKILL), waitpid(pid, &status, 0);
    }
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    const bool ok = alive && ticks0 >= 0 && ticks1 >= 0 && page->first_present_ns != 0;
    std::printf("{\"ok\":%s,\"cpu_percent\":%.3f,\"cpu_s\":%.3f,\"window_s\":%.3f,"
                "\"presents_per_s\":%.3f,\"vmhwm_kb\":%lld}\n",
                ok ? "true" : "false", 100.0 * (ticks1 - ticks0) / tick / seconds,
                (ticks1 - ticks0) / tick, seconds, (presents1 - presents0) / seconds, peak);
  }
  munmap(mem, 4096);
  unlink(page_name);
  return 0;
}
