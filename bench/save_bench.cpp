// Figure 2: one finished-set save (open, read Total, write Total + n,
// close: the store's durable replace) beside a bare write + fsync of the
// same bytes in the same folder. Two more rows split the difference: the
// save without the folder fsync, and the serialisation alone.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/posix/posix_file_system.h"
#include "core/ini_document.h"
#include "core/save_store.h"
#include "fixture.h"

namespace corevia::bench {
namespace {

constexpr double kSetSize = 15;

// The real file system except that the folder is never fsynced.
class no_folder_sync final : public file_system {
 public:
  std::optional<std::string> read(const std::filesystem::path& p) override { return real_.read(p); }
  std::optional<file_identity> identify(const std::filesystem::path& p) override {
    return real_.identify(p);
  }
  int open_new(const std::filesystem::path& p) override { return real_.open_new(p); }
  bool write(int h, std::string_view b) override { return real_.write(h, b); }
  bool sync(int h) override { return real_.sync(h); }
  bool close(int h) override { return real_.close(h); }
  bool rename(const std::filesystem::path& f, const std::filesystem::path& t) override {
    return real_.rename(f, t);
  }
  bool sync_folder(const std::filesystem::path&) override { return true; }
  bool remove(const std::filesystem::path& p) override { return real_.remove(p); }
  bool make_folder(const std::filesystem::path& f) override { return real_.make_folder(f); }

 private:
  posix_file_system real_;
};

void finished_set(save_store& store) {
  auto f = store.open();
  const double total = f.read_real("save1", "Total", 0);
  f.write_real("save1", "Total", total + kSetSize);
  f.close();
}

void store_save(benchmark::State& st, int days, file_system& files, const char* name) {
  const auto folder = fresh_fixture(std::string(name) + "-" + std::to_string(days), days);
  save_store store(files, folder);
  finished_set(store);
  for (auto _ : st) finished_set(store);
  if (!store.last_write_ok()) st.SkipWithError("save failed");
  st.counters["bytes"] = static_cast<double>(std::filesystem::file_size(store.path()));
}

void corevia_save(benchmark::State& st, int days) {
  posix_file_system files;
  store_save(st, days, files, "save");
}

void no_folder_sync_save(benchmark::State& st, int days) {
  no_folder_sync files;
  store_save(st, days, files, "save-nodirsync");
}

void bare_save(benchmark::State& st, int days) {
  const auto folder = fresh_fixture("bare-" + std::to_string(days), days);
  const std::string bytes = save_text(days);
  const std::string file = (folder / "bare.ini").string();
  for (auto _ : st) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0)
      return st.SkipWithError("bare write failed");
    ::close(fd);
  }
  st.counters["bytes"] = static_cast<double>(bytes.size());
}

void serialize_only(benchmark::State& st, int days) {
  ini_document doc = ini_document::parse(save_text(days));
  double total = 0;
  for (auto _ : st) {
    doc.set("save1", "Total", std::to_string(total += kSetSize));
    benchmark::DoNotOptimize(doc.serialize());
  }
}

const bool registered = [] {
  for (int days : kDayCounts) {
    const std::string d = "/days:" + std::to_string(days);
    benchmark::RegisterBenchmark(("save/corevia" + d).c_str(), corevia_save, days)
        ->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);
    benchmark::RegisterBenchmark(("save/bare" + d).c_str(), bare_save, days)
        ->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);
    benchmark::RegisterBenchmark(("save/no_folder_fsync" + d).c_str(), no_folder_sync_save, days)
        ->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);
    benchmark::RegisterBenchmark(("save/serialize" + d).c_str(), serialize_only, days)
        ->Unit(benchmark::kMicrosecond)->MinTime(0.1);
  }
  return true;
}();

}  // namespace
}  // namespace corevia::bench
