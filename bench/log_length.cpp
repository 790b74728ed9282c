// corevia-log-length [ROUNDS]: what a log of any length costs, in one run
// with the lengths interleaved (each round visits them in a new order), a
// fresh process per visit. Per length (0, 1,000, 10,000, 100,000 and
// 1,000,000 days): bytes read at launch (the app's launch and first frame,
// from /proc/self/io, with the index an earlier session kept), RSS at
// launch and after a set save, the first save of the session and later
// ones, each beside the C durable replace of the same bytes
// (durable_replace.c) in alternation, the same replace in a third
// folder as a control (*_control_ratio: the noise floor of the ratios),
// and for later saves the C replace that writes over the file it replaced
// last, as the store does (later_recycled_*).
// Prints min / median / max over the rounds.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "durable_replace.h"
#include "fixture.h"
#include "session.h"

namespace corevia::bench {
namespace {

constexpr int kDays[] = {0, 1000, 10000, 100000, 1000000};
constexpr int kLaterSaves = 6;

long long proc_value(const char* file, const char* key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::string(key).size());
  return -1;
}
long long bytes_read() { return proc_value("/proc/self/io", "rchar:"); }
long long rss_kb() { return proc_value("/proc/self/status", "VmRSS:"); }

double micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Read without an access-time update, which would leave a dirty inode for
// the next fsync of whichever side comes next.
std::string file_text(const std::filesystem::path& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
  if (fd < 0) fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  std::string text;
  if (fd < 0) return text;
  char buffer[1 << 16];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

void finished_set(save_store& store) {
  auto f = store.open();
  f.write_real("save1", "Total", f.read_real("save1", "Total", 0) + 15);
  f.close();
}

// One visit, in a child process: its figures as "name value" lines on `out`.
// The C replace runs in `floor`, and again in `control` (a third folder:
// what two folders alone give a ratio); the replace that writes over its
// last file runs in `recycled`. `c_first` swaps the order of the
// first saves, so neither side is always the process's first durable write.
void visit(const std::filesystem::path& folder, const std::filesystem::path& floor,
           const std::filesystem::path& control, const std::filesystem::path& recycled, bool c_first, FILE* out) {
  using clock = std::chrono::steady_clock;
  const long long read0 = bytes_read();
  session s(folder);
  s.launch();
  s.frame();
  const long long read1 = bytes_read();
  const long long rss_launch = rss_kb();
  const auto replace = [](const std::filesystem::path& in, std::string_view bytes) {
    const auto t = clock::now();
    durable_replace(in.c_str(), "savedata.ini.tmp", "savedata.ini", bytes.data(), bytes.size());
    return micros(clock::now() - t);
  };
  // The disk's first write after a while idle is slower (for a few
  // hundred microseconds here), whoever makes it: a small replace in a
  // folder of its own takes that, so neither first save does.
  const std::filesystem::path warm = folder.parent_path() / "log-warm";
  durable_replace(warm.c_str(), "warm.tmp", "warm", "1\n", 2);
  double first = 0, first_floor = 0, first_control = 0;
  long long rss_save = 0;
  std::string bytes;
  if (c_first) {
    // The file as it is before the save: the same length, give or take a
    // digit. Mapped, so that none of it stays in the memory figure.
    const int fd = ::open(s.store.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
      const auto size = static_cast<std::size_t>(st.st_size);
      void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (at != MAP_FAILED) {
        const std::string_view mapped(static_cast<const char*>(at), size);
        first_control = replace(control, mapped);
        first_floor = replace(floor, mapped);
        ::munmap(at, size);
      }
    }
    if (fd >= 0) ::close(fd);
    const auto t0 = clock::now();
    finished_set(s.store);
    first = micros(clock::now() - t0);
    rss_save = rss_kb();
  } else {
    const auto t0 = clock::now();
    finished_set(s.store);
    first = micros(clock::now() - t0);
    rss_save = rss_kb();
    bytes = file_text(s.store.path());
    first_floor = replace(floor, bytes);
    first_control = replace(control, bytes);
  }
  // Later saves: what the store wrote, a byte for every byte; read after
  // the memory figures are taken.
  bytes = file_text(s.store.path());
  std::fprintf(out, "launch_read_kB %.1f\nrss_launch_MB %.2f\nrss_after_save_MB %.2f\n", (read1 - read0) / 1024.0,
               rss_launch / 1024.0, rss_save / 1024.0);
  std::fprintf(out, "first_save_us %.0f\nfirst_floor_us %.0f\nfirst_ratio %.3f\nfirst_control_ratio %.3f\n", first,
               first_floor, first / first_floor, first_control / first_floor);
  // Each of the four in each place of the order, one and a half times.
  // The fourth is the C replace that writes over the file it replaced
  // last, as the store does: the floor of the store's own way.
  std::vector<double> later, floors, controls, recycles;
  for (int i = 0; i < kLaterSaves; ++i)
    for (int k = 0; k < 4; ++k) switch ((i + k) % 4) {
        case 0: {
          const auto t = clock::now();
          finished_set(s.store);
          later.push_back(micros(clock::now() - t));
          break;
        }
        case 1: floors.push_back(replace(floor, bytes)); break;
        case 2: {
          const auto t = clock::now();
          recycled_replace(recycled.c_str(), "savedata.ini.tmp", "savedata.ini", bytes.data(), bytes.size());
          recycles.push_back(micros(clock::now() - t));
          break;
        }
        default: controls.push_back(replace(control, bytes));
      }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
  };
  const double a = median(later), b = median(floors), c = median(controls), d = median(recycles);
  std::fprintf(out, "later_save_us %.0f\nlater_floor_us %.0f\nlater_ratio %.3f\nlater_control_ratio %.3f\n", a, b,
               a / b, c / b);
  std::fprintf(out, "later_recycled_us %.0f\nlater_recycled_ratio %.3f\n", d, a / d);
  std::fprintf(out, "ok %d\n", s.store.last_write_ok() ? 1 : 0);
}

std::map<std::string, double> run_visit(int days, bool c_first) {
  const std::filesystem::path root = bench_root();
  const std::string n = std::to_string(days);
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    FILE* out = ::fdopen(fds[1], "w");
    visit(root / ("log-" + n), root / ("log-floor-" + n), root / ("log-control-" + n), root / ("log-recycled-" + n),
          c_first, out);
    std::fclose(out);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  ssize_t got;
  while ((got = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(got));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::map<std::string, double> figures;
  std::istringstream in(text);
  std::string name;
  double value;
  while (in >> name >> value) figures[name] = value;
  return figures;
}

}  // namespace
}  // namespace corevia::bench

int main(int argc, char** argv) {
  using namespace corevia::bench;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  std::vector<int> days(std::begin(kDays), std::end(kDays));
  std::map<int, std::map<std::string, std::vector<double>>> all;
  std::map<int, double> no_index_read;
  std::filesystem::create_directories(bench_root() / "log-warm");
  for (int d : days) {
    for (const char* name : {"log-", "log-floor-", "log-control-", "log-recycled-"})
      fresh_fixture(name + std::to_string(d), d);
    // The first launch on a file nothing has indexed yet reads it through.
    no_index_read[d] = run_visit(d, false)["launch_read_kB"];
  }
  std::mt19937 order(1);
  for (int r = 0; r < rounds; ++r) {
    std::shuffle(days.begin(), days.end(), order);
    for (int d : days)
      for (const auto& [name, value] : run_visit(d, r % 2 == 1)) all[d][name].push_back(value);
  }
  std::sort(days.begin(), days.end());
  std::printf("%-19s %10s", "figure", "");
  for (int d : days) {
    std::string n = std::to_string(d);
    for (int at = static_cast<int>(n.size()) - 3; at > 0; at -= 3) n.insert(static_cast<std::size_t>(at), ",");
    std::printf(" %26s", (n + " days").c_str());
  }
  std::printf("\n");
  const char* names[] = {"launch_read_kB",     "rss_launch_MB", "rss_after_save_MB", "first_save_us",
                         "first_floor_us",     "first_ratio",   "first_control_ratio", "later_save_us",
                         "later_floor_us",     "later_ratio",   "later_control_ratio", "later_recycled_us",
                         "later_recycled_ratio", "ok"};
  std::sort(days.begin(), days.end());
  std::printf("%-19s %10s", "launch_read_kB", "no index");
  for (int d : days) std::printf(" %26.1f", no_index_read[d]);
  std::printf("\n");
  for (const char* n : names) {
    std::printf("%-19s %10s", n, "min/med/max");
    for (int d : days) {
      std::vector<double> v = all[d][n];
      std::sort(v.begin(), v.end());
      if (v.empty()) {
        std::printf(" %26s", "-");
        continue;
      }
      char cell[64];
      std::snprintf(cell, sizeof cell, "%.2f / %.2f / %.2f", v.front(), v[v.size() / 2], v.back());
      std::printf(" %26s", cell);
    }
    std::printf("\n");
  }
  return 0;
}
