// corevia-save-calls [ROUNDS]: where a set save's time goes, call by call,
// beside the C durable replace of the same bytes timed step by step. At
// 0, 1,000, 100,000 and 1,000,000 days, ROUNDS (40) rounds each of the
// store's save, the replace, and the replace in a third folder as a
// control, in turn. The store runs over the real
// file system with every call timed; what is left is the store's own work
// and the calls it makes outside the seam (closing the old file, which
// frees its blocks, as the replace's rename does). Means per save.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/save_store.h"
#include "fixture.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia::bench {
namespace {

using clock = std::chrono::steady_clock;
// Shared by all timers in the run and filled only when a timer is destroyed. No lock guards it, so
// timers must end on one thread at a time, and measure has to clear it before the saves it counts.
std::map<std::string, double> spent;  // microseconds, by call

// The double ratio keeps fractions of a microsecond, so 1500 ns gives 1.5 and short calls still
// add up over many rounds.
double micros(clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Charges its own lifetime to name: start is read when the object is made, and the destructor adds
// the difference. Repeated calls sum, so writes of 300 and 200 us leave 500 under "write". Two
// timers alive at once would count the same time twice in measure's sum.
struct timer {
  const char* name;
  clock::time_point start = clock::now();
  ~timer() { spent[name] += micros(clock::now() - start); }
};

template <typename F>
auto timed(const char* name, F call) {
  // t is destroyed after the return value has been built, so the whole call falls inside the span.
  // The same form serves calls that return void.
  timer t{name};
  return call();
}

// Owns the real reader and is made only around a non-null one, so its methods use r_ unchecked.
// size and identity pass through untimed, and their cost ends up in "the rest".
class timed_reader final : public file_reader {
 public:
  explicit timed_reader(std::unique_ptr<file_reader> r) : r_(std::move(r)) {}
  ~timed_reader() override {
    timer t{"close of a file read"};
    // Released here by hand, while t is alive. Left to the member's own destruction it would run
    // after t had ended, and the close would go uncounted.
    r_.reset();
  }
  std::size_t size() const override { return r_->size(); }
  std::size_t read_at(std::size_t offset, std::size_t count, char* out) override {
    timer t{"read_at"};
    return r_->read_at(offset, count, out);
  }
  std::optional<file_identity> identity() const override { return r_->identity(); }
  bool unchanged() override {
    timer t{"unchanged"};
    return r_->unchanged();
  }

 private:
  std::unique_ptr<file_reader> r_;
};

// Forwards to real_, which calls its own methods and not these wrappers. A real call that uses
// another one inside is therefore counted once, under the outer name.
class timed_files final : public file_system {
 public:
  file_read read(const std::filesystem::path& p) override { return timed("read", [&] { return real_.read(p); }); }
  file_stat identify(const std::filesystem::path& p) override { return timed("identify", [&] { return real_.identify(p); }); }
  file_open open_reader(const std::filesystem::path& p) override {
    timer t{"open_reader"};
    file_open o = real_.open_reader(p);
    // Reads happen later, through the reader, so it has to be wrapped for them to be timed. An
    // open that gave no reader is passed on as it came.
    if (o.reader) o.reader = std::make_unique<timed_reader>(std::move(o.reader));
    return o;
  }
  std::filesystem::path resolve(const std::filesystem::path& p) override { return timed("resolve", [&] { return real_.resolve(p); }); }
  int open_new(const std::filesystem::path& p) override { return timed("open_new", [&] { return real_.open_new(p); }); }
  bool write(int h, std::string_view b) override { return timed("write", [&] { return real_.write(h, b); }); }
  // Shares the label of write, so both kinds add to one printed line.
  bool write_all(int h, std::span<const std::string_view> p) override {
    return timed("write", [&] { return real_.write_all(h, p); });
  }
  void start_sync(int h) override { timed("start_sync", [&] { real_.start_sync(h); }); }
  int open_spare(const std::filesystem::path& p) override { return timed("open_spare", [&] { return real_.open_spare(p); }); }
  bool resize(int h, std::size_t n) override { return timed("resize", [&] { return real_.resize(h, n); }); }
  swap exchange(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return timed("exchange", [&] { return real_.exchange(a, b); });
  }
  std::unique_ptr<file_reader> reader_of(int h) override {
    timer t{"reader_of"};
    std::unique_ptr<file_reader> r = real_.reader_of(h);
    return r ? std::make_unique<timed_reader>(std::move(r)) : nullptr;
  }
  bool sync(int h) override { return timed("sync", [&] { return real_.sync(h); }); }
  bool close(int h) override { return timed("close", [&] { return real_.close(h); }); }
  bool rename(const std::filesystem::path& f, const std::filesystem::path& t) override {
    return timed("rename", [&] { return real_.rename(f, t); });
  }
  bool sync_folder(const std::filesystem::path& f) override { return timed("sync_folder", [&] { return real_.sync_folder(f); }); }
  bool remove(const std::filesystem::path& p) override { return timed("remove", [&] { return real_.remove(p); }); }
  bool make_folder(const std::filesystem::path& f) override { return timed("make_folder", [&] { return real_.make_folder(f); }); }
  bool overwrite(const std::filesystem::path& p, std::string_view b) override {
    return timed("overwrite (index)", [&] { return real_.overwrite(p, b); });
  }
  std::vector<std::string> list(const std::filesystem::path& f) override { return timed("list", [&] { return real_.list(f); }); }
  long process_id() override { return real_.process_id(); }
  bool process_alive(long pid) override { return real_.process_alive(pid); }

 private:
  posix_file_system real_;
};

// Reads past timed_files, so nothing is added to spent. A file that cannot be opened gives an
// empty string.
std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The C replace of durable_replace.c, each step timed.
void replace(const std::filesystem::path& folder, const std::string& bytes, std::map<std::string, double>& steps) {
  const std::string temp = (folder / "savedata.ini.tmp").string(), to = (folder / "savedata.ini").string();
  auto at = clock::now();
  // Charges the time since the last mark to name and moves the mark to the same clock reading, so
  // no time is lost between steps. Marks at 0, 40 and 100 us give open 40 and write 60.
  const auto step = [&](const char* name) {
    const auto now = clock::now();
    steps[name] += micros(now - at);
    at = now;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  step("open");
  for (std::size_t done = 0; done < bytes.size();) {
    // write may take fewer bytes than asked, so done carries the position: if 4096 of 10000 are
    // taken, the next call asks for 5904 from offset 4096.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  step("write");
  ::fsync(fd);
  step("fsync");
  ::close(fd);
  step("close");
  ::rename(temp.c_str(), to.c_str());
  step("rename (frees the old file)");
  // The rename is an entry in the folder, and syncing the file does not cover it. This step's time
  // includes opening and closing the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dir);
  ::close(dir);
  step("fsync of the folder");
}

void measure(int days, int rounds) {
  const std::filesystem::path mine = fresh_fixture("calls-" + std::to_string(days), days);
  const std::filesystem::path floor = fresh_fixture("calls-floor-" + std::to_string(days), days);
  // The same replace in a folder of its own: what two folders alone give a ratio.
  const std::filesystem::path control = fresh_fixture("calls-control-" + std::to_string(days), days);
  timed_files files;
  save_store store(files, mine);
  {
    // The block ends f before the first save opens the store again.
    auto f = store.open();  // launch: read, indexed
    f.read_real("save1", "Total", 0);
  }
  // A first save, untimed: later saves are over a file this store wrote.
  const auto set = [&] {
    // f is destroyed before the lambda returns, so the work of its destructor is inside the
    // caller's time. Each call raises Total by 15.
    auto f = store.open();
    f.write_real("save1", "Total", f.read_real("save1", "Total", 0) + 15);
  };
  set();
  // Taken after the first save, so the replaces write the store's own output and not the fixture's
  // text.
  const std::string bytes = file_text(store.path());
  // Drops the launch, the first save and whatever the previous day count left behind.
  spent.clear();
  std::map<std::string, double> steps, control_steps;
  double saves = 0, replaces = 0, controls = 0;
  for (int r = 0; r < rounds; ++r)
    for (int k = 0; k < 3; ++k) {
      const auto t = clock::now();
      // Rotates who goes first: round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0,
      // 1, so no one keeps the same place after another's disk work.
      const int which = (k + r) % 3;
      if (which == 0) {
        set();
        saves += micros(clock::now() - t);
      } else if (which == 1) {
        replace(floor, bytes, steps);
        replaces += micros(clock::now() - t);
      } else {
        // A map of its own keeps the control's times out of the steps printed for the C replace.
        replace(control, bytes, control_steps);
        controls += micros(clock::now() - t);
      }
    }
  std::printf("%d days (%zu bytes): store %.0f us a save, C replace %.0f us, %.3fx; the C replace in another "
              "folder %.3fx\n",
              days, bytes.size(), saves / rounds, replaces / rounds, saves / replaces, controls / replaces);
  double calls = 0;
  for (const auto& [name, us] : spent) {
    std::printf("  store  %-22s %9.0f us\n", name.c_str(), us / rounds);
    calls += us;
  }
  // Whole saves less the timed calls: 1000 us a save with 900 in calls leaves 100. The timers' own
  // cost is in here too.
  std::printf("  store  %-22s %9.0f us\n", "the rest (its own work)", (saves - calls) / rounds);
  for (const auto& [name, us] : steps) std::printf("  C      %-27s %9.0f us\n", name.c_str(), us / rounds);
}

}  // namespace
}  // namespace corevia::bench

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
  for (int days : {0, 1000, 100000, 1000000}) corevia::bench::measure(days, rounds);
  return 0;
}
