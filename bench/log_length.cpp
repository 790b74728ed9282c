// corevia-log-length [ROUNDS]: what a log of any length costs, in one run
// with the lengths interleaved (each round visits them in a new order), a
// fresh process per visit. Per length (0, 1,000, 100,000 and 1,000,000
// days): bytes read at launch (the app's launch and first frame, from
// /proc/self/io, with the index an earlier session kept), RSS at launch and
// after a set save, the first save of the session and later ones, each
// beside the C durable replace of the same bytes (durable_replace.c) in
// alternation. Prints min / median / max over the rounds.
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

constexpr int kDays[] = {0, 1000, 100000, 1000000};
constexpr int kLaterSaves = 5;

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

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void finished_set(save_store& store) {
  auto f = store.open();
  f.write_real("save1", "Total", f.read_real("save1", "Total", 0) + 15);
  f.close();
}

// One visit, in a child process: its figures as "name value" lines on `out`.
void visit(const std::filesystem::path& folder, const std::filesystem::path& floor, FILE* out) {
  using clock = std::chrono::steady_clock;
  const long long read0 = bytes_read();
  session s(folder);
  s.launch();
  s.frame();
  const long long read1 = bytes_read();
  const long long rss_launch = rss_kb();
  auto t0 = clock::now();
  finished_set(s.store);
  const double first = micros(clock::now() - t0);
  const long long rss_save = rss_kb();
  // The floor writes what the store wrote, a byte for every byte; read
  // after the memory figures are taken.
  const std::string bytes = file_text(s.store.path());
  t0 = clock::now();
  durable_replace(floor.c_str(), "savedata.ini.tmp", "savedata.ini", bytes.data(), bytes.size());
  const double first_floor = micros(clock::now() - t0);
  std::fprintf(out, "launch_read_kB %.1f\nrss_launch_MB %.2f\nrss_after_save_MB %.2f\n", (read1 - read0) / 1024.0,
               rss_launch / 1024.0, rss_save / 1024.0);
  std::fprintf(out, "first_save_us %.0f\nfirst_floor_us %.0f\nfirst_ratio %.3f\n", first, first_floor, first / first_floor);
  std::vector<double> later, floors;
  for (int i = 0; i < kLaterSaves; ++i) {
    double a = 0, b = 0;
    const auto save = [&] {
      const auto t = clock::now();
      finished_set(s.store);
      a = micros(clock::now() - t);
    };
    const auto c = [&] {
      const auto t = clock::now();
      durable_replace(floor.c_str(), "savedata.ini.tmp", "savedata.ini", bytes.data(), bytes.size());
      b = micros(clock::now() - t);
    };
    if (i % 2) save(), c();
    else c(), save();
    later.push_back(a);
    floors.push_back(b);
  }
  std::sort(later.begin(), later.end());
  std::sort(floors.begin(), floors.end());
  const double a = later[later.size() / 2], b = floors[floors.size() / 2];
  std::fprintf(out, "later_save_us %.0f\nlater_floor_us %.0f\nlater_ratio %.3f\n", a, b, a / b);
  std::fprintf(out, "ok %d\n", s.store.last_write_ok() ? 1 : 0);
}

std::map<std::string, double> run_visit(const std::filesystem::path& folder, const std::filesystem::path& floor) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    FILE* out = ::fdopen(fds[1], "w");
    visit(folder, floor, out);
    std::fclose(out);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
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
  for (int d : days) {
    const auto folder = fresh_fixture("log-" + std::to_string(d), d);
    fresh_fixture("log-floor-" + std::to_string(d), d);
    // The first launch on a file nothing has indexed yet reads it through.
    no_index_read[d] = run_visit(folder, bench_root() / ("log-floor-" + std::to_string(d)))["launch_read_kB"];
  }
  std::mt19937 order(1);
  for (int r = 0; r < rounds; ++r) {
    std::shuffle(days.begin(), days.end(), order);
    for (int d : days)
      for (const auto& [name, value] :
           run_visit(bench_root() / ("log-" + std::to_string(d)), bench_root() / ("log-floor-" + std::to_string(d))))
        all[d][name].push_back(value);
  }
  std::printf("%-18s %10s %26s %26s %26s %26s\n", "figure", "", "0 days", "1,000 days", "100,000 days",
              "1,000,000 days");
  const char* names[] = {"launch_read_kB", "rss_launch_MB", "rss_after_save_MB", "first_save_us", "first_floor_us",
                         "first_ratio",    "later_save_us", "later_floor_us",    "later_ratio",   "ok"};
  std::sort(days.begin(), days.end());
  std::printf("%-18s %10s", "launch_read_kB", "no index");
  for (int d : days) std::printf(" %26.1f", no_index_read[d]);
  std::printf("\n");
  for (const char* n : names) {
    std::printf("%-18s %10s", n, "min/med/max");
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
