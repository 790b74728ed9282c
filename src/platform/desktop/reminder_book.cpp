/*
 * Keeps a capped list of reminders in memory and mirrors it to a text file: a header line, then
 * one record a line. load() comes first, since it fills the list and learns whether the file may
 * be replaced. After that add and remove change the list and rewrite the whole file, while due and
 * next_fire_time only look at memory. No lock is taken here, so a caller that shares the file
 * holds one from load() to the last change.
 */
#include "platform/desktop/reminder_book.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "core/durable_replace.h"

namespace corevia::desktop {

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
      // An escaped backslash lands here; an unknown pair just loses its backslash, so \q reads as
      // q.
      default: out += text[i];
    }
  }
  return out;
}

// Gives one part more than there are separators, so empty fields keep their place and empty text
// gives one empty part. The parts are views into the caller's text.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Of more than kMaxReminders, the ones with the latest fire times, in the
// order they had.
void keep_latest(std::vector<reminder>& list) {
  constexpr std::size_t cap = reminder_book::kMaxReminders;
  if (list.size() <= cap) return;
  std::vector<std::size_t> order(list.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Indexes are sorted, not reminders, so the old order can be restored. With a cap of 2 and times
  // 5, 9, 7 the order is 1, 2, 0, cut to 1, 2. Among equal times the earlier entry wins.
  std::stable_sort(order.begin(), order.end(), [&list](std::size_t a, std::size_t b) {
    return list[a].fire_time > list[b].fire_time;
  });
  order.resize(cap);
  std::sort(order.begin(), order.end());
  std::vector<reminder> kept;
  kept.reserve(cap);
  for (const std::size_t i : order) kept.push_back(std::move(list[i]));
  list = std::move(kept);
}

bool earlier(const reminder& a, const reminder& b) { return a.fire_time < b.fire_time; }

}  // namespace

reminder_book::reminder_book(file_system& files, std::filesystem::path folder)
    : files_(files), folder_(std::move(folder)) {}

void reminder_book::load() {
  const file_read text = files_.read(folder_ / kFileName);
  // There but unreadable (a FIFO, a folder, no permission): not ours to
  // replace.
  refused_ = text.state == file_state::unreadable;
  // A missing file also gives an empty list, but leaves refused_ false, so the first save can
  // create it.
  pending_ = text.state == file_state::found ? parse(text.bytes) : std::vector<reminder>{};
}

bool reminder_book::add(reminder r) {
  // An infinite or NaN time is dropped and reported as success; NaN would also break the ordering
  // the sorts rely on.
  if (!std::isfinite(r.fire_time)) return true;
  if (std::find(pending_.begin(), pending_.end(), r) != pending_.end()) return true;
  pending_.push_back(std::move(r));
  // In a full book the new reminder itself goes when no other fires earlier than it.
  keep_latest(pending_);
  return save();
}

// Returns copies, earliest first, and leaves the book as it is; a reminder whose time equals now
// is due.
std::vector<reminder> reminder_book::due(date_time now) const {
  std::vector<reminder> list;
  for (const reminder& r : pending_)
    if (r.fire_time <= now) list.push_back(r);
  std::stable_sort(list.begin(), list.end(), earlier);
  return list;
}

// Matches by whole value and skips what is no longer in the book. The file is rewritten only when
// something was erased.
bool reminder_book::remove(const std::vector<reminder>& delivered) {
  bool changed = false;
  for (const reminder& d : delivered) {
    const auto it = std::find(pending_.begin(), pending_.end(), d);
    if (it == pending_.end()) continue;
    pending_.erase(it);
    changed = true;
  }
  return !changed || save();
}

std::vector<reminder> reminder_book::take_due(date_time now) {
  std::vector<reminder> list = due(now);
  remove(list);
  return list;
}

std::optional<date_time> reminder_book::next_fire_time() const {
  if (pending_.empty()) return std::nullopt;
  return std::min_element(pending_.begin(), pending_.end(), earlier)->fire_time;
}

std::string reminder_book::serialise(const std::vector<reminder>& list) {
  std::string out(kHeader);
  out += '\n';
  for (const reminder& r : list) {
    char number[40];
    // Seventeen significant digits bring back the same double, which add and remove need to find a
    // reloaded reminder by equality.
    std::snprintf(number, sizeof number, "%.17g", r.fire_time);
    out += number;
    for (const std::string* field : {&r.title, &r.message, &r.data}) {
      out += '\t';
      escape_into(out, *field);
    }
    out += '\n';
  }
  return out;
}

std::vector<reminder> reminder_book::parse(std::string_view text) {
  std::vector<reminder> list;
  std::vector<std::string_view> lines = split(text, '\n');
  if (lines.empty() || lines.front() != kHeader) return list;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = split(lines[i], '\t');
    // Also skips the empty piece after the final newline, which splits into one field.
    if (fields.size() != 4) continue;
    // parse_real, not from_chars: the web build's library has no
    // floating-point from_chars.
    const std::optional<double> t = parse_real(fields[0]);
    if (!t) continue;
    list.push_back({*t, unescape(fields[1]), unescape(fields[2]), unescape(fields[3])});
  }
  keep_latest(list);
  return list;
}

bool reminder_book::save() {
  if (refused_) return false;
  return durable_replace(files_, folder_ / kFileName, serialise(pending_));
}

}  // namespace corevia::desktop
