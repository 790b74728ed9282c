// Figure 2: one finished-set save (open, read Total, write Total + n,
// close: the store's durable replace) beside the floor under it, the
// fewest calls that durably replace a file with the same bytes
// (durable_replace.c). The two run in alternation, one pair per
// iteration, so that both see the disk in the same state; a repetition
// gives the median of each and their ratio. A third figure is the store's
// save with the fsyncs left out: what the store itself costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/save_store.h"
#include "durable_replace.h"
#include "fixture.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia::bench {
namespace {

constexpr double kSetSize = 15;

// The real file system except that nothing is flushed to the disk.
class no_sync final : public file_system {
 public:
  file_read read(const std::filesystem::path& p) override { return real_.read(p); }
  file_stat identify(const std::filesystem::path& p) override { return real_.identify(p); }
  std::filesystem::path resolve(const std::filesystem::path& p) override { return real_.resolve(p); }
  int open_new(const std::filesystem::path& p) override { return real_.open_new(p); }
  bool write(int h, std::string_view b) override { return real_.write(h, b); }
  bool sync(int) override { return true; }
  bool close(int h) override { return real_.close(h); }
  bool rename(const std::filesystem::path& f, const std::filesystem::path& t) override {
    return real_.rename(f, t);
  }
  bool sync_folder(const std::filesystem::path&) override { return true; }
  bool remove(const std::filesystem::path& p) override { return real_.remove(p); }
  bool make_folder(const std::filesystem::path& f) override { return real_.make_folder(f); }
  std::vector<std::string> list(const std::filesystem::path& f) override { return real_.list(f); }
  long process_id() override { return real_.process_id(); }
  bool process_alive(long pid) override { return real_.process_alive(pid); }

 private:
  posix_file_system real_;
};

void finished_set(save_store& store) {
  auto f = store.open();
  const double total = f.read_real("save1", "Total", 0);
  f.write_real("save1", "Total", total + kSetSize);
  f.close();
}

std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void save_pair(benchmark::State& st, int days) {
  using clock = std::chrono::steady_clock;
  const auto folder = fresh_fixture("save-" + std::to_string(days), days);
  const auto floor_folder = fresh_fixture("floor-" + std::to_string(days), days);
  posix_file_system files;
  save_store store(files, folder);
  finished_set(store);
  if (!store.last_write_ok()) return st.SkipWithError("save failed");
  // The floor writes what the store wrote, a byte for every byte.
  const std::string bytes = file_text(store.path());
  const std::string floor_dir = floor_folder.string();
  std::vector<double> store_us, floor_us;
  bool ok = true;
  long long n = 0;
  for (auto _ : st) {
    double a = 0, b = 0;
    const auto save = [&] {
      const auto t0 = clock::now();
      finished_set(store);
      a = std::chrono::duration<double, std::micro>(clock::now() - t0).count();
    };
    const auto floor = [&] {
      const auto t0 = clock::now();
      ok &= durable_replace(floor_dir.c_str(), "savedata.ini.tmp", "savedata.ini", bytes.data(),
                            bytes.size()) == 0;
      b = std::chrono::duration<double, std::micro>(clock::now() - t0).count();
    };
    if (n++ % 2) save(), floor();
    else floor(), save();
    store_us.push_back(a);
    floor_us.push_back(b);
    st.SetIterationTime((a + b) / 1e6);
  }
  if (!ok || !store.last_write_ok()) return st.SkipWithError("a write failed");
  const double a = median(store_us), b = median(floor_us);
  st.counters["corevia_us"] = a;
  st.counters["floor_us"] = b;
  st.counters["ratio"] = b > 0 ? a / b : 0;
  st.counters["bytes"] = static_cast<double>(bytes.size());
}

void save_without_fsync(benchmark::State& st, int days) {
  const auto folder = fresh_fixture("save-nosync-" + std::to_string(days), days);
  no_sync files;
  save_store store(files, folder);
  finished_set(store);
  for (auto _ : st) finished_set(store);
  if (!store.last_write_ok()) st.SkipWithError("save failed");
}

const bool registered = [] {
  for (int days : kDayCounts) {
    const std::string d = "/days:" + std::to_string(days);
    benchmark::RegisterBenchmark(("save/pair" + d).c_str(), save_pair, days)
        ->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);
    benchmark::RegisterBenchmark(("save/no_fsync" + d).c_str(), save_without_fsync, days)
        ->Unit(benchmark::kMicrosecond)->MinTime(0.2);
  }
  return true;
}();

}  // namespace
}  // namespace corevia::bench
