// corevia-probe: runs an SDL program with the present hook preloaded and
// measures it from outside. Prints one JSON object.
//
//   corevia-probe launch [--log FILE] -- PROGRAM ARGS...
//     exec -> first present (ms), then the program is told to quit; its
//     peak RSS (VmHWM) as it ends, the renderer and output size it showed.
//   corevia-probe run --settle S --window W [--presses "T:X:Y;..."]
//                 [--xserver PID] [--log FILE] -- PROGRAM ARGS...
//     CPU time over W seconds starting S seconds after exec, of the
//     program and of the X server it draws on (each the sum of its
//     threads' run time, /proc/PID/task/*/schedstat, in nanoseconds),
//     presents per second in that window, VmHWM at its end.
#include <dirent.h>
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

// Run time of each live thread of `pid`, in nanoseconds, and their names.
struct cpu_sample {
  bool ok = false;
  std::uint64_t ns = 0;
  std::vector<std::pair<long, std::string>> threads;  // id, name
};

cpu_sample cpu_of(pid_t pid) {
  cpu_sample out;
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(base.c_str());
  if (!dir) return out;
  while (const dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream stat(base + "/" + e->d_name + "/schedstat");
    unsigned long long run = 0;
    if (!(stat >> run)) continue;
    std::ifstream comm(base + "/" + e->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    out.ns += run;
    out.threads.emplace_back(std::atol(e->d_name), name);
  }
  closedir(dir);
  out.ok = !out.threads.empty();
  return out;
}

// The names of the threads in `before` that are gone in `after`: their
// time in the window is not counted.
std::string gone(const cpu_sample& before, const cpu_sample& after) {
  std::string names;
  for (const auto& [id, name] : before.threads) {
    bool still = false;
    for (const auto& t : after.threads) still |= t.first == id;
    if (!still) names += (names.empty() ? "" : ",") + name;
  }
  return names;
}

long long vmhwm_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
  return -1;
}

// A JSON string of plain text (thread and renderer names).
std::string json(const std::string& s) {
  std::string out = "\"";
  for (const char c : s)
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (static_cast<unsigned char>(c) >= 0x20) out += c;
  return out + "\"";
}

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: corevia-probe launch|run [--settle S] [--window W] [--presses P] "
               "[--xserver PID] [--log FILE] -- PROGRAM ARGS...\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) usage();
  const std::string mode = argv[1];
  if (mode != "launch" && mode != "run") usage();
  double settle = 2, window = 10;
  pid_t xserver = 0;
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
    else if (a == "--xserver") xserver = static_cast<pid_t>(std::atol(argv[++i]));
    else if (a == "--log") log = argv[++i];
    else usage();
  }
  if (i >= argc) usage();

  // The page the hook writes into, in shared memory.
  char page_name[] = "/dev/shm/corevia-probe-XXXXXX";
  const int page_fd = mkstemp(page_name);
  if (page_fd < 0 || ftruncate(page_fd, 4096) != 0) return 1;
  static_assert(sizeof(hook_page) <= 4096);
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
                "\"renderer\":%s,\"output\":\"%dx%d\",\"renderers_made\":%d,\"audio_up\":%s,\"exec_ns\":%llu}\n",
                presented ? "true" : "false",
                presented ? (page->first_present_ns - t0) / 1e6 : -1.0,
                static_cast<unsigned long long>(page->exit_vmhwm_kb), usage_at_end.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1, json(page->renderer).c_str(),
                page->output_w, page->output_h, page->renderers_made,
                page->audio_up ? "true" : "false", static_cast<unsigned long long>(t0));
  } else {
    const std::uint64_t start = t0 + static_cast<std::uint64_t>(settle * 1e9);
    const std::uint64_t end = start + static_cast<std::uint64_t>(window * 1e9);
    sleep_until(start);
    const cpu_sample app0 = cpu_of(pid), x0 = xserver ? cpu_of(xserver) : cpu_sample{};
    const std::uint64_t presents0 = page->presents.load();
    const std::uint64_t real0 = monotonic_ns();
    sleep_until(end);
    const cpu_sample app1 = cpu_of(pid), x1 = xserver ? cpu_of(xserver) : cpu_sample{};
    const std::uint64_t presents1 = page->presents.load();
    const double seconds = (monotonic_ns() - real0) / 1e9;
    const long long peak = vmhwm_kb(pid);
    const bool alive = waitpid(pid, &status, WNOHANG) == 0;
    if (alive) {
      kill(pid, SIGTERM);
      for (int tries = 0; tries < 300 && waitpid(pid, &status, WNOHANG) == 0; ++tries) usleep(10000);
      if (kill(pid, 0) == 0) kill(pid, SIGKILL), waitpid(pid, &status, 0);
    }
    const bool ok = alive && app0.ok && app1.ok && page->first_present_ns != 0 &&
                    (!xserver || (x0.ok && x1.ok));
    const double app_s = (app1.ns - app0.ns) / 1e9, x_s = (x1.ns - x0.ns) / 1e9;
    std::string threads;
    for (const auto& t : app1.threads) threads += (threads.empty() ? "" : ",") + t.second;
    std::printf("{\"ok\":%s,\"cpu_percent\":%.4f,\"x_percent\":%.4f,\"cpu_s\":%.6f,\"x_s\":%.6f,"
                "\"window_s\":%.3f,\"presents_per_s\":%.3f,\"vmhwm_kb\":%lld,\"threads\":%s,"
                "\"threads_gone\":%s,\"renderer\":%s}\n",
                ok ? "true" : "false", 100.0 * app_s / seconds, 100.0 * x_s / seconds, app_s, x_s,
                seconds, (presents1 - presents0) / seconds, peak, json(threads).c_str(),
                json(gone(app0, app1)).c_str(), json(page->renderer).c_str());
  }
  munmap(mem, 4096);
  unlink(page_name);
  return 0;
}
