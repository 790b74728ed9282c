// The replay of kept operations: the bytes choose a save file, then a run
// of steps: the screens' operations, the file becoming unreadable or the
// disk refusing the save, another writer replacing the file between the
// write and the replay, retries, the app ending (flush) and launching
// again (the side file), or being killed. Whenever the store says all is
// stored, the file must be the file as the last writer left it with every
// operation since made on it, in order, by the rules below, which are
// written here again over plain values.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "core/progress_code.h"
#include "core/save_keys.h"
#include "core/save_store.h"
#include "memory_file_system.h"

namespace {

using namespace corevia;
namespace keys = save_keys;

const std::filesystem::path kFolder = "/data";
const std::filesystem::path kSave = kFolder / "savedata.ini";
constexpr const char* kDate = "5/3/2026";
constexpr double kNext = 46087.5;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "replay_fuzz: %s\n", what.c_str());
  std::abort();
}

struct bytes_in {
  const std::uint8_t* at;
  std::size_t left;
  unsigned next() {
    if (left == 0) return 0;
    --left;
    return *at++;
  }
};

// The memory file system, with a save file that can become unreadable and
// a disk that can refuse the save (its temporary file), not the side file.
class replay_fs final : public file_system {
 public:
  fuzzing::memory_file_system inner;
  bool unreadable = false, refusing = false;

  file_read read(const std::filesystem::path& p) override {
    return unreadable && p == kSave ? file_read{file_state::unreadable, {}} : inner.read(p);
  }
  file_stat identify(const std::filesystem::path& p) override {
    return unreadable && p == kSave ? file_stat{file_state::unreadable, {}} : inner.identify(p);
  }
  std::filesystem::path resolve(const std::filesystem::path& p) override { return p; }
  int open_new(const std::filesystem::path& p) override {
    if (refusing && p.filename().string().starts_with("savedata.ini.tmp")) return -1;
    return inner.open_new(p);
  }
  bool write(int h, std::string_view b) override { return inner.write(h, b); }
  bool sync(int h) override { return inner.sync(h); }
  bool close(int h) override { return inner.close(h); }
  bool rename(const std::filesystem::path& a, const std::filesystem::path& b) override { return inner.rename(a, b); }
  bool sync_folder(const std::filesystem::path& f) override { return inner.sync_folder(f); }
  bool remove(const std::filesystem::path& p) override { return inner.remove(p); }
  bool make_folder(const std::filesystem::path& f) override { return inner.make_folder(f); }
  std::vector<std::string> list(const std::filesystem::path& f) override { return inner.list(f); }
  long process_id() override { return 1; }
  bool process_alive(long pid) override { return pid == 1; }

  // Another program writes the file, as a new file renamed over it.
  void replace_from_outside(const std::string& text) {
    const std::filesystem::path temp = kFolder / "other-writer";
    inner.files.erase(temp);
    const int h = inner.open_new(temp);
    inner.write(h, text);
    inner.close(h);
    inner.rename(temp, kSave);
  }
};

// The record as plain values: a save1 value is its text, or none.
struct model {
  std::map<std::string, std::string> save1;  // Firsttime, Progress, Total, Day, Nextworkout
  std::map<double, std::pair<std::string, std::string>> log;  // index -> date, count

  std::optional<double> number(const std::string& k) const {
    const auto it = save1.find(k);
    return it == save1.end() ? std::nullopt : parse_real(it->second);
  }
  double real(const std::string& k, double fallback) const {
    return save1.contains(k) ? number(k).value_or(fallback) : fallback;
  }
  std::string text() const {
    std::string out = "[save1]\n";
    for (const auto& [k, v] : save1) out += k + "=" + v + "\n";
    out += "[Date]\n";
    for (const auto& [i, e] : log) out += whole_text(i) + "=" + e.first + "\n";
    out += "[Dailytotal]\n";
    for (const auto& [i, e] : log) out += whole_text(i) + "=" + e.second + "\n";
    return out;
  }
};

model make_file(bytes_in& in) {
  model m;
  static const char* kFirsttime[] = {nullptr, "0", "1", "yes"};
  static const char* kProgress[] = {nullptr, "111", "123", "212", "232", "313", "833", "999", "x", "112.5"};
  static const char* kTotal[] = {nullptr, "0", "500", "1,234", "1e16", "33"};
  static const char* kDay[] = {nullptr, "0", "3", "1e16", "-5", "2.5", "x", "40"};
  const auto pick = [&](const char* const* from, std::size_t n, const char* key) {
    if (const char* v = from[in.next() % n]) m.save1[key] = v;
  };
  pick(kFirsttime, std::size(kFirsttime), "Firsttime");
  pick(kProgress, std::size(kProgress), "Progress");
  pick(kTotal, std::size(kTotal), "Total");
  pick(kDay, std::size(kDay), "Day");
  const unsigned entries = in.next() % 6;
  for (unsigned i = 0; i < entries; ++i) m.log[in.next() % 42] = {"1/3/2026", std::to_string(in.next() % 60)};
  return m;
}

bool is_count(double v) { return v >= 0 && v <= 2147483647 && std::floor(v) == v; }

double next_index(const model& m) {
  std::optional<double> day = 0;
  if (m.save1.contains("Day")) {
    const auto v = m.number("Day");
    day = v && is_count(*v) ? v : std::nullopt;
  }
  if (day && !m.log.contains(*day)) return *day;
  const double highest = m.log.empty() ? -1 : m.log.rbegin()->first;
  return std::max(day.value_or(0), highest + 1);
}

struct op {
  int kind;  // 0 add, 1 day, 2 place, 3 feedback, 4 difficulty, 5 level
  double a, b;
};

void apply(model& m, const op& o) {
  switch (o.kind) {
    case 0: m.save1["Total"] = real_text(m.real("Total", 0) + o.a); break;
    case 1: {
      const double i = next_index(m);
      m.save1["Day"] = real_text(i + 1);
      m.save1["Nextworkout"] = real_text(kNext);
      m.log[i] = {kDate, real_text(o.a)};
      break;
    }
    case 2:
      if (m.real("Firsttime", 1) == 1) {
        m.save1["Firsttime"] = "0";
        m.save1["Progress"] = real_text(o.a);
      }
      break;
    case 3:
      if (m.real("Progress", 111) == o.a) m.save1["Progress"] = real_text(o.b);
      break;
    default: {
      const double p = m.real("Progress", 111);
      if (!progress_code::from(p)) break;
      const int code = static_cast<int>(p), d = static_cast<int>(o.a);
      m.save1["Progress"] = real_text(o.kind == 4 ? code - code % 10 + d : 100 * d + code % 100);
    }
  }
}

void make(save_store& store, const op& o) {
  auto f = store.open();
  switch (o.kind) {
    case 0: f.add_to_total(o.a); break;
    case 1: f.log_day(kDate, o.a, kNext); break;
    case 2: f.place(o.a); break;
    case 3: f.feedback(o.a, o.b); break;
    case 4: f.set_difficulty(static_cast<int>(o.a)); break;
    default: f.set_level(static_cast<int>(o.a)); break;
  }
}

void expect_on_disk(replay_fs& fs, const model& m, int step) {
  const file_read r = fs.inner.read(kSave);
  const ini_document doc = ini_document::parse(r.bytes);
  const std::string at = " after step " + std::to_string(step) + "\nexpected:\n" + m.text() + "on disk:\n" + r.bytes;
  for (const char* k : {"Firsttime", "Progress", "Total", "Day"}) {
    const auto it = m.save1.find(k);
    const auto v = doc.get(keys::kSave1, k);
    if ((it == m.save1.end()) != !v || (v && *v != it->second)) fail(std::string(k) + " differs" + at);
  }
  for (const auto& [i, e] : m.log) {
    if (doc.get(keys::kDate, whole_text(i)) != e.first) fail("a date differs" + at);
    if (doc.get(keys::kDailytotal, whole_text(i)) != e.second) fail("a count differs" + at);
  }
  if (doc.keys(keys::kDate).size() != m.log.size()) fail("the log has other entries" + at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bytes_in in{data, size};
  replay_fs fs;
  model file = make_file(in);  // as the last writer left it, with what is stored
  fs.inner.files[kSave] = file.text();
  std::vector<op> pending;  // made since, in order
  std::string on_disk = file.text();  // the file as last stored or written from outside
  auto store = std::make_unique<save_store>(fs, kFolder);

  const bool trace = std::getenv("REPLAY_TRACE") != nullptr;  // prints the steps of one input
  for (int step = 0; step < 48 && in.left > 0; ++step) {
    const unsigned what = in.next() % 12;
    if (trace)
      std::fprintf(stderr, "step %d: %u unsaved=%d side:\n%s", step, what, store->unsaved(),
                   fs.inner.read(kFolder / save_store::kPendingName).bytes.c_str());
    if (what <= 4) {
      static const double kCodes[] = {111, 113, 123, 212, 232, 313};
      op o{static_cast<int>(in.next() % 6), 0, 0};
      if (o.kind <= 1) o.a = in.next() % 50;
      if (o.kind == 2 || o.kind == 3) o.a = kCodes[in.next() % std::size(kCodes)];
      if (o.kind == 3) o.b = kCodes[in.next() % std::size(kCodes)];
      if (o.kind >= 4) o.a = 1 + in.next() % (o.kind == 4 ? 3 : 8);
      make(*store, o);
      if (trace) std::fprintf(stderr, "  op %d %g %g -> unsaved=%d\n", o.kind, o.a, o.b, store->unsaved());
      pending.push_back(o);
    } else if (what == 5) {
      fs.unreadable = !fs.unreadable;
    } else if (what == 6) {
      fs.refusing = !fs.refusing;
    } else if (what == 7) {
      // Between the write and the replay, the file changes.
      file = make_file(in);
      on_disk = file.text();
      fs.replace_from_outside(on_disk);
    } else if (what == 8) {
      store->retry();
    } else if (what == 9) {
      // The app ends and launches again: what was not stored is in the
      // side file, which the launch replays.
      store->flush();
      store.reset();
      store = std::make_unique<save_store>(fs, kFolder);
    } else if (what == 10) {
      // Killed: only what the side file held when last written survives.
      store.reset();
      const file_read side = fs.inner.read(kFolder / save_store::kPendingName);
      const side_file kept = parse_side_file(side.bytes);
      if (side.state == file_state::found && kept.ops.size() > pending.size()) fail("the side file holds more");
      pending.resize(side.state == file_state::found ? kept.ops.size() : 0);
      store = std::make_unique<save_store>(fs, kFolder);
    } else {
      store->open().read_real(keys::kSave1, keys::kTotal, 0);
    }
    if (!store->unsaved()) {
      for (const op& o : pending) apply(file, o);
      pending.clear();
      expect_on_disk(fs, file, step);
      on_disk = fs.inner.read(kSave).bytes;
    } else if (fs.inner.read(kSave).bytes != on_disk) {
      fail("the file changed while its writes are said to be unsaved, at step " + std::to_string(step));
    }
  }
  // The disk works again: everything gets stored.
  fs.unreadable = fs.refusing = false;
  if (!store->flush()) fail("not stored once the disk works");
  for (const op& o : pending) apply(file, o);
  expect_on_disk(fs, file, -1);
  if (fs.inner.files.contains(kFolder / save_store::kPendingName)) fail("a side file stays once all is stored");
  return 0;
}
