// Save files built from the fuzzer's bytes, up to 1 MB: sections and keys in
// any case, values quoted or with a note, blank and odd lines, LF, CRLF, CR and
// a byte-order mark, long logs. Checked: an untouched file writes back as it
// was; edits read back and touch nothing else; and where the names are
// spelled one way and the values plainly, today's writer makes exactly the
// bytes the app's earlier writer made.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini_document.h"
#include "core/ini_line.h"
#include "memory_file_system.h"
#include "reference_ini.h"
#include "save_steps.h"

namespace {

using namespace corevia;

const std::string* shown_text = nullptr;  // the file being checked, for a finding's report

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "ini_structure_fuzz: %s %s\n", what, detail.c_str());
  if (shown_text && shown_text->size() < 4096) {
    std::fprintf(stderr, "file: \"");
    for (const char c : *shown_text) {
      if (c == '\n') std::fprintf(stderr, "\\n");
      else if (c == '\r') std::fprintf(stderr, "\\r");
      else std::fputc(c, stderr);
    }
    std::fprintf(stderr, "\"\n");
  }
  std::abort();
}

class bytes {
 public:
  bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned next(unsigned below) {
    if (below <= 1) return 0;
    const unsigned v = at_ < size_ ? data_[at_++] : 0;
    return v % below;
  }
  bool done() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

constexpr std::size_t kMaxText = 1 << 20;

const char* const kSections[] = {"save1", "Date", "Dailytotal", "Notes", "x"};
const char* const kKeys[] = {"Firsttime", "Progress", "Total", "Day", "Nextworkout", "0", "1", "2", "17", "mood"};
const char* const kValues[] = {"0", "1", "111", "212", "46086.770833333336", "5/3/2026", "", "fine, thanks",
                               "-3", "1e16", "nan", "x=y", "[no]", "\\", "12.5"};

std::string spelled(const char* name, bool vary, bytes& b) {
  std::string s(name);
  if (!vary) return s;
  for (char& c : s) {
    const unsigned pick = b.next(3);
    if (pick == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (pick == 2 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

struct built {
  std::string text;
  bool plain = true;  // one spelling per name, no quotes or notes: both writers agree
};

built build(bytes& b) {
  built out;
  const bool vary = b.next(4) == 0;
  const bool fancy = b.next(3) == 0;  // quotes and notes
  out.plain = !vary && !fancy;
  const char* const eols[] = {"\n", "\r\n", "\r\r\n", "\n\r\n", "\r"};
  const unsigned eol_style = b.next(5);  // 4: mixed, CR alone among them
  const auto eol = [&] { return eols[eol_style < 4 ? eol_style : b.next(5)]; };
  if (b.next(6) == 0) out.text += "\xEF\xBB\xBF";
  std::vector<std::string> lines;
  while (!b.done() && out.text.size() < kMaxText) {
    std::string line;
    switch (b.next(10)) {
      case 0: line = std::string(b.next(3), ' ') + "[" + spelled(kSections[b.next(5)], vary, b) + "]"; break;
      case 1: line = "; a comment"; break;
      case 2: line = ""; break;
      case 3: line = "odd line"; break;
      case 4: {  // a run of log lines, to reach long files
        // Mostly short; now and then a log of years, up to the 1 MB cap.
        const unsigned count = b.next(16) == 0 ? 1 + b.next(250) * b.next(250) : 1 + b.next(40);
        for (unsigned i = 0; i < count && out.text.size() < kMaxText; ++i) {
          out.text += std::to_string(i) + "=" + std::to_string(10 + i % 7);
          out.text += eol();
        }
        continue;
      }
      case 5:
        if (b.next(8) == 0) {
          line = "mood=" + std::string(1000 * (1 + b.next(100)), 'x');
          break;
        }
        [[fallthrough]];
      default: {
        const std::string key = spelled(kKeys[b.next(10)], vary, b);
        const char* const sep[] = {"=", " = ", "= ", "\t=\t"};
        std::string value = kValues[b.next(15)];
        if (fancy && b.next(3) == 0) value = "\"" + value + "\"";
        if (fancy && b.next(4) == 0) value += " ; note";
        line = key + sep[b.next(4)] + value;
      }
    }
    out.text += line;
    if (b.next(16) != 0 || !b.done()) out.text += eol();
  }
  return out;
}

struct edit {
  std::string section, key, value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bytes b(data, size);
  const built file = build(b);
  const std::string& text = file.text;
  shown_text = &text;

  ini_document doc = ini_document::parse(text);
  if (doc.serialize() != text) fail("an untouched file does not write back as it was");

  // The same file read in windows of any size reads as the text in memory.
  ini_document in_parts = ini_document::over(std::make_unique<memory_reader>(text));
  // Tiny windows on short files, the app's sizes on long ones; with
  // COREVIA_FUZZ_APP_WINDOWS set, the app's own (how tools/fuzz tells an
  // input slow in the app from one slow only in windows of a few bytes).
  static const bool app_windows = std::getenv("COREVIA_FUZZ_APP_WINDOWS") != nullptr;
  const std::size_t window = text.size() < 20000 ? 1 + b.next(200) : 1024 * (1 + b.next(64));
  if (!app_windows) in_parts.set_window(window);

  // Edits, as the screens make them, under names spelled as the app does.
  std::vector<edit> edits;
  const unsigned n = 1 + b.next(8);
  for (unsigned i = 0; i < n; ++i)
    edits.push_back({kSections[b.next(3)], kKeys[b.next(10)], kValues[b.next(15)]});

  std::vector<testing::key_name> names = testing::named_keys(text);
  if (names.size() > 200) names.resize(200);
  std::map<testing::key_name, std::optional<std::string>> before;
  for (const auto& k : names) before[k] = doc.get(k.first, k.second);

  for (std::size_t i = 0; i < names.size() && i < 40; ++i)
    if (in_parts.get(names[i].first, names[i].second) != before[names[i]])
      fail("a file read in parts reads otherwise", names[i].first + "/" + names[i].second);

  // The two writers part once a line is quoted: a value that needs quotes
  // makes one, and today's writer keeps a quoted line quoted. The app's own
  // values (numbers, dates) never need them.
  bool alike = file.plain;
  for (const edit& e : edits) alike = alike && !ini_line::needs_quotes(e.value);
  fuzzing::reference_ini old = fuzzing::reference_ini::parse(text);
  for (const edit& e : edits) {
    doc.set(e.section, e.key, e.value);
    in_parts.set(e.section, e.key, e.value);
    if (alike) old.set(e.section, e.key, e.value);
  }
  const std::string written = doc.serialize();
  if (in_parts.serialize() != written) fail("a file read in parts writes otherwise");
  if (alike && written != old.serialize()) fail("the writer's bytes differ from the earlier writer's");

  const ini_document again = ini_document::parse(written);
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
  };
  std::map<std::pair<std::string, std::string>, std::string> last;
  for (const edit& e : edits) last[{lower(e.section), lower(e.key)}] = e.value;
  // A number keeps a note that followed it, so it reads back as a number.
  const auto reads_back = [&](const edit& e, const std::string& want) {
    return again.get(e.section, e.key) == want || again.number_text(e.section, e.key) == want;
  };
  for (const edit& e : edits)
    if (!reads_back(e, last[{lower(e.section), lower(e.key)}]))
      fail("an edit did not read back", e.section + "/" + e.key + " = " + last[{lower(e.section), lower(e.key)}] +
                                            " in \"" + written + "\"");
  for (const auto& k : names) {
    if (last.contains({lower(k.first), lower(k.second)})) continue;
    if (again.get(k.first, k.second) != before[k]) fail("an unrelated key changed", k.first + "/" + k.second);
  }

  // The written file as the store reads it after a save: over the new
  // file with the index carried over from the edits, and with that index
  // kept and taken back, it reads as the file read afresh.
  ini_document rebased = in_parts.rebased(std::make_unique<memory_reader>(written));
  ini_document kept = ini_document::over(std::make_unique<memory_reader>(written));
  if (rebased.indexed() && !kept.adopt_index(rebased.index_text())) fail("a carried index does not fit the file");
  for (ini_document* d : {&rebased, &kept}) {
    for (const edit& e : edits)
      if (d->get(e.section, e.key) != again.get(e.section, e.key)) fail("after a save an edit reads otherwise", e.key);
    for (std::size_t i = 0; i < names.size() && i < 12; ++i)
      if (d->get(names[i].first, names[i].second) != again.get(names[i].first, names[i].second))
        fail("after a save a key reads otherwise", names[i].first + "/" + names[i].second);
    d->set("Date", "999999", "1/1/2030");
  }
  if (rebased.serialize() != kept.serialize()) fail("after a save an edit writes otherwise");

  // Through the store on a disk in memory: a set save and a day log.
  fuzzing::memory_file_system files;
  files.files["/data/savedata.ini"] = text;
  save_store store(files, "/data");
  testing::save_set(store, 3);
  testing::log_day(store, testing::training_day(1), 9);
  if (!store.last_write_ok()) fail("a save did not reach the file");
  for (const auto& [path, content] : files.files)
    if (path.filename().string().find(".tmp") != std::string::npos) fail("a temporary file was left");
  return 0;
}
