// Arbitrary bytes as savedata.ini: the store reads every key the app reads,
// makes a set save and a day log, and what it wrote must read back exactly
// while every other key reads as before.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <vector>
#include <string>
#include <string_view>

#include "memory_file_system.h"
#include "save_steps.h"

namespace {

using namespace corevia;
using corevia::testing::key_name;
namespace keys = save_keys;

const std::filesystem::path kFolder = "/data";

[[noreturn]] void fail(const char* what, const key_name& k = {}) {
  std::fprintf(stderr, "save_fuzz: %s [%s] %s\n", what, k.first.c_str(), k.second.c_str());
  std::abort();
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Values a string write must carry through unchanged.
const std::string_view kOddStrings[] = {
    "5/3/2026", "", " lead", "trail ", "\"quoted\"", "\"", "a\\b", "\\", "line\nbreak",
    "cr\r", "=", "[Date]", ";not a comment", "#", "\xEF\xBB\xBF", std::string_view("nul\0byte", 8),
    "\t", "x\"", "\\n",
};

// Every key's value as a string (nullopt when missing) and as a number.
struct reads {
  std::vector<std::optional<std::string>> strings;
  std::vector<double> reals;
};

reads read_all(save_store& store, const std::vector<key_name>& names) {
  reads r;
  auto f = store.open();
  for (const key_name& k : names) {
    const std::string s = f.read_string(k.first, k.second, "\x01missing");
    r.strings.push_back(s == "\x01missing" ? std::nullopt : std::optional<std::string>(s));
    r.reals.push_back(f.read_real(k.first, k.second, -0.125));
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The reader keeps every line as it was.
  if (ini_document::parse(text).serialize() != text) fail("an untouched file does not serialize as it was");

  // The choices below come from the bytes, so a finding replays.
  const std::uint64_t hash = std::hash<std::string_view>{}(text);

  fuzzing::memory_file_system files;
  files.files[kFolder / "savedata.ini"] = text;
  save_store store(files, kFolder);

  // What the app reads: the save1 keys, then the log the record pages show.
  double day = 0, total = 0;
  {
    auto f = store.open();
    f.read_real(keys::kSave1, keys::kFirsttime, 1);
    f.read_real(keys::kSave1, keys::kProgress, 111);
    total = f.read_real(keys::kSave1, keys::kTotal, 0);
    f.read_real(keys::kSave1, keys::kDay, 0);
    // Where the next day goes: past any entry the log holds.
    day = f.day_count();
    f.read_real(keys::kSave1, keys::kNextworkout, 46000);
    if (!std::isfinite(total) || !std::isfinite(day)) fail("a non-finite number was read");
    f.close();
  }
  if (files.replaces != 0) fail("reading wrote a file");

  std::vector<key_name> names = testing::named_keys(text);
  if (names.size() > 64) names.resize(64);
  for (const auto k : {keys::kFirsttime, keys::kProgress, keys::kTotal, keys::kDay, keys::kNextworkout})
    names.emplace_back(std::string(keys::kSave1), std::string(k));
  for (int n = 1; n <= 35; ++n) {
    for (const auto s : {keys::kDate, keys::kDailytotal}) names.emplace_back(std::string(s), whole_text(day - n));
  }
  for (int i = 0; i < 4; ++i) {
    const std::string k = whole_text(static_cast<double>((hash >> (i * 8)) % 4000) - 100);
    for (const auto s : {keys::kDate, keys::kDailytotal}) names.emplace_back(std::string(s), k);
  }
  const reads before = read_all(store, names);

  // A set save and a day log, as the screens make them.
  const double count = 1 + static_cast<double>(hash % 100);
  const double dailytotal = static_cast<double>((hash >> 8) % 300);
  const int when = static_cast<int>((hash >> 16) % 4000);
  testing::save_set(store, count);
  testing::log_day(store, testing::training_day(when), dailytotal);
  // And a string that needs care, under a key of its own (day + 1 may be
  // day itself when Day is huge).
  const std::string odd(kOddStrings[(hash >> 24) % std::size(kOddStrings)]);
  const key_name odd_key{std::string(keys::kDate), "odd"};
  {
    auto f = store.open();
    f.write_string(odd_key.first, odd_key.second, odd);
  }
  if (!store.last_write_ok() || files.replaces_of[kFolder / "savedata.ini"] != 3)
    fail("a write did not reach the file");
  for (const auto& [path, bytes] : files.files)
    if (path.filename().string().find(".tmp") != std::string::npos) fail("a temporary file was left");
  // A value that could not be read was kept in a copy before it was replaced.
  for (const auto& [path, bytes] : files.files)
    if (path.filename().string().starts_with("savedata.ini.unreadable-") && bytes != text)
      fail("a copy of the damaged file is not the file as it was");

  // A relaunch reads what was written, exactly, and the rest as before.
  save_store relaunched(files, kFolder);
  const std::string key = whole_text(day);
  const key_name total_key{std::string(keys::kSave1), std::string(keys::kTotal)};
  const key_name day_key{std::string(keys::kSave1), std::string(keys::kDay)};
  const key_name next_key{std::string(keys::kSave1), std::string(keys::kNextworkout)};
  const key_name date_key{std::string(keys::kDate), key};
  const key_name done_key{std::string(keys::kDailytotal), key};
  const std::size_t unrelated = names.size();
  names.insert(names.end(), {total_key, day_key, next_key, date_key, done_key, odd_key});
  const reads after = read_all(relaunched, names);
  const auto string_at = [&](std::size_t from_end) { return after.strings[names.size() - from_end]; };
  const auto real_at = [&](std::size_t from_end) { return after.reals[names.size() - from_end]; };
  if (!same(real_at(6), total + count)) fail("Total did not read back", total_key);
  if (!same(real_at(5), day + 1)) fail("Day did not read back", day_key);
  if (!same(real_at(4), add_days(testing::training_day(when), 1))) fail("Nextworkout", next_key);
  if (string_at(3) != date_text(testing::training_day(when))) fail("the date did not read back", date_key);
  if (!same(real_at(2), dailytotal)) fail("the daily total did not read back", done_key);
  if (string_at(1) != odd) fail("a string did not read back", odd_key);
  // Names match without regard to case.
  const auto lower = [](key_name k) {
    for (std::string* s : {&k.first, &k.second})
      for (char& c : *s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return k;
  };
  const std::vector<key_name> written{lower(total_key), lower(day_key), lower(next_key),
                                      lower(date_key),  lower(done_key), lower(odd_key)};
  for (std::size_t i = 0; i < unrelated; ++i) {
    const key_name& k = names[i];
    if (std::find(written.begin(), written.end(), lower(k)) != written.end()) continue;
    if (after.strings[i] != before.strings[i]) fail("an unrelated key changed", k);
    if (!same(after.reals[i], before.reals[i])) fail("an unrelated number changed", k);
  }
  return 0;
}
