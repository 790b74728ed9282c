// The app's accesses to the save file, made through save_store with the same
// keys and in the same order as the screens, and helpers to compare files.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/ini_document.h"
#include "core/number_text.h"
#include "core/save_keys.h"
#include "core/save_store.h"

namespace corevia::testing {

namespace keys = save_keys;

inline date_time training_day(int n) { return add_days(to_date_time({2026, 3, 5, 18, 30, 0}), n); }

// The set screen: a finished set adds its count to Total.
inline void save_set(save_store& store, double count) {
  auto f = store.open();
  f.add_to_total(count);
  f.close();
}

// The feedback screen: the day is logged at the log's next index.
inline void log_day(save_store& store, date_time now, double dailytotal) {
  auto f = store.open();
  f.log_day(date_text(now), dailytotal, add_days(now, 1));
  f.close();
}

// Reset everything.
inline void reset_all(save_store& store) { store.remove(); }

struct save_operation {
  const char* name;
  std::function<void(save_store&)> run;
};

inline const std::vector<save_operation>& save_operations() {
  static const std::vector<save_operation> ops{
      {"set save", [](save_store& s) { save_set(s, 7); }},
      {"day log", [](save_store& s) { log_day(s, training_day(0), 12); }},
      {"reset", [](save_store& s) { reset_all(s); }},
  };
  return ops;
}

// A save file as months of training leave it, with a hand-written comment
// and a section the app does not know.
inline std::string months_of_training(int days) {
  std::string text = "; kept by hand\n[save1]\nFirsttime=0\nProgress=212\nTotal=" +
                     whole_text(days * 11) + "\nDay=" + whole_text(days) +
                     "\nNextworkout=" + real_text(training_day(days)) + "\n[Date]\n";
  for (int k = 0; k < days; ++k) text += whole_text(k) + '=' + date_text(training_day(k - days)) + '\n';
  text += "[Notes]\nmood=\"fine, thanks\"\n[Dailytotal]\n";
  for (int k = 0; k < days; ++k) text += whole_text(k) + '=' + whole_text(10 + k % 3) + '\n';
  return text;
}

using key_name = std::pair<std::string, std::string>;

// Every (section, key) a line of `text` could name. A superset of what the
// reader indexes is fine: the values are compared through the reader.
inline std::vector<key_name> named_keys(std::string_view text) {
  std::vector<key_name> out;
  std::string section;
  const auto trim = [](std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
  };
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");  // CR alone ends a line too
    std::string_view line = trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.starts_with("\xEF\xBB\xBF")) line = trim(line.substr(3));
    if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
      section = std::string(trim(line.substr(1, line.find(']') - 1)));
    } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
      out.emplace_back(section, std::string(trim(line.substr(0, eq))));
    }
  }
  return out;
}

// The value of every key `text` holds, as the reader gives it.
inline std::map<key_name, std::string> values_of(std::string_view text) {
  const ini_document doc = ini_document::parse(text);
  std::map<key_name, std::string> out;
  for (const key_name& k : named_keys(text))
    if (const auto v = doc.get(k.first, k.second)) out[k] = *v;
  return out;
}

}  // namespace corevia::testing
