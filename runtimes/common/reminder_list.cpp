/*
 * Converts a list of reminders to text and back, and caps its length. Writing escapes the
 * separators inside a field, so reading can split on raw newlines, then on raw tabs, and unescape
 * last. The cap is applied on reading; writing puts out the list as given.
 */
#include "runtimes/common/reminder_list.h"

#include <algorithm>
#include <numeric>

#include "core/number_text.h"

namespace corevia {

namespace {

constexpr std::string_view kHeader = "corevia-reminders 1";

// Tabs separate fields and newlines records, so both are escaped.
void escape_into(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      // Covers the escaped backslash; an unknown escape keeps its character, so \q gives q.
      default: out += text[i];
    }
  }
  return out;
}

// Gives at least one part, and empty ones count: "a,,b" at commas gives "a", "" and "b". The parts
// point into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

void keep_latest(std::vector<reminder>& list) {
  if (list.size() <= kMaxReminders) return;
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Latest first; with equal times at the cut, stability favours the one listed earlier.
  std::stable_sort(order.begin(), order.end(),
                   [&list](std::size_t a, std::size_t b) { return list[a].fire_time > list[b].fire_time; });
  order.resize(kMaxReminders);
  // Ascending indices again, so the survivors keep their list order.
  std::sort(order.begin(), order.end());
  std::vector<reminder> kept;
  kept.reserve(kMaxReminders);
  for (const std::size_t i : order) kept.push_back(std::move(list[i]));
  list = std::move(kept);
}

std::string reminder_text(const std::vector<reminder>& list) {
  std::string out(kHeader);
  out += '\n';
  for (const reminder& r : list) {
    out += real_text(r.fire_time);
    for (const std::string* field : {&r.title, &r.message, &r.data}) {
      out += '\t';
      escape_into(out, *field);
    }
    out += '\n';
  }
  return out;
}

std::vector<reminder> reminders_of(std::string_view text) {
  std::vector<reminder> list;
  const std::vector<std::string_view> lines = split(text, '\n');
  if (lines.empty() || lines.front() != kHeader) return list;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = split(lines[i], '\t');
    // Also drops the empty part after the final newline, which has one field.
    if (fields.size() != 4) continue;
    const std::optional<double> t = parse_real(fields[0]);
    if (!t) continue;
    list.push_back({*t, unescape(fields[1]), unescape(fields[2]), unescape(fields[3])});
  }
  keep_latest(list);
  return list;
}

}  // namespace corevia
