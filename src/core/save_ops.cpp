/*
 * Reads the record by the app's rules and makes operations on it. apply_op reads through functions
 * that note unreadable values and writes through put, which turns such a note into
 * replaces_unreadable, so both must share one record_notes. side_file_text and parse_side_file are
 * a pair: verbs and word order must change in both together. ops_from_unsaved derives operations
 * from an INI text of plain values, and content_hash digests bytes with FNV-1a.
 */
#include "core/save_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/number_text.h"
#include "core/progress_code.h"
#include "core/save_keys.h"

namespace corevia {

namespace {

namespace keys = save_keys;

constexpr double kMaxCount = 2147483647;

std::string lower_case(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool is_count(double v) { return v >= 0 && v <= kMaxCount && std::floor(v) == v; }

void note(record_notes* notes, std::string_view section, std::string_view key) {
  if (notes) notes->unreadable.insert({lower_case(section), lower_case(key)});
}

// An unreadable value is caught only if an earlier read with the same notes filed it. Both sides
// fold case, so "total" and "Total" match.
void put(ini_document& doc, record_notes& notes, std::string_view section, std::string_view key,
         std::string_view value) {
  // Replacing a value that could not be read: the file is copied first.
  if (notes.unreadable.erase({lower_case(section), lower_case(key)})) notes.replaces_unreadable = true;
  doc.set(section, key, value);
}

// A day index as the log spells it: decimal digits, no sign, no leading zero.
std::optional<double> index_of(std::string_view key) {
  // Ten characters are enough for 2147483647. "07" is refused because whole_text spells that index
  // "7", so no logged day has such a key.
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key.front() == '0')) return std::nullopt;
  double v = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v <= kMaxCount ? std::optional(v) : std::nullopt;
}

double set_progress_digit(ini_document& doc, record_notes& notes, bool level, double digit) {
  const double stored = read_real(doc, keys::kSave1, keys::kProgress, kDefaultProgress, &notes);
  // A code outside the programme is left as it is stored.
  if (!progress_code::from(stored) || !(digit >= 1 && digit <= (level ? 8 : 3))) return stored;
  // With 321 stored, difficulty 3 gives 321 - 1 + 3 = 323, and level 5 gives 500 + 21 = 521.
  const int code = static_cast<int>(stored);
  const int d = static_cast<int>(digit);
  const double changed = level ? 100 * d + code % 100 : code - code % 10 + d;
  put(doc, notes, keys::kSave1, keys::kProgress, real_text(changed));
  return changed;
}

// Words of a side file's line; a word in double quotes may hold blanks.
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::size_t end = i;
    if (line[i] == '"') {
      // A backslash skips the character after it, so an escaped quote does not end the word.
      for (end = i + 1; end < line.size() && line[end] != '"'; ++end)
        if (line[end] == '\\') ++end;
      // Without a closing quote, end may already be past the line, hence the cap.
      end = std::min(end + 1, line.size());
      out.push_back(unquote_ini_value(line.substr(i, end - i)));
    } else {
      while (end < line.size() && line[end] != ' ') ++end;
      out.emplace_back(line.substr(i, end - i));
    }
    i = end;
  }
  return out;
}

}  // namespace

// An absent key gives the fallback silently; one that is present but unreadable is noted as well,
// unless notes is null.
double read_real(const ini_document& doc, std::string_view section, std::string_view key, double fallback,
                 record_notes* notes) {
  const auto text = doc.number_text(section, key);
  if (!text) return fallback;
  const auto value = parse_real(*text);
  if (!value) {
    note(notes, section, key);
    return fallback;
  }
  return *value;
}

double read_count(const ini_document& doc, std::string_view section, std::string_view key, double fallback,
                  record_notes* notes) {
  const auto text = doc.number_text(section, key);
  if (!text) return fallback;
  const auto value = parse_real(*text);
  // Stricter than read_real: -1, 2.5 and 2147483648 parse as reals but are noted as unreadable
  // here.
  if (!value || !is_count(*value)) {
    note(notes, section, key);
    return fallback;
  }
  return *value;
}

double next_day_index(const ini_document& doc, record_notes* notes) {
  // An absent Day counts as 0; one that is no count empties the optional, leaving the log to
  // decide.
  std::optional<double> day = 0;
  if (const auto text = doc.number_text(keys::kSave1, keys::kDay)) {
    const auto value = parse_real(*text);
    day = value && is_count(*value) ? value : std::nullopt;
    if (!day) note(notes, keys::kSave1, keys::kDay);
  }
  if (day) {
    const std::string key = whole_text(*day);
    if (!doc.raw(keys::kDate, key) && !doc.raw(keys::kDailytotal, key)) return *day;
  }
  double highest = -1;
  for (const std::string_view section : {keys::kDate, keys::kDailytotal})
    for (const std::string& key : doc.keys(section))
      if (const auto index = index_of(key)) highest = std::max(highest, *index);
  // With Day 5 already logged and 7 the highest index, this is max(5, 8) = 8. With an unreadable
  // Day and an empty log, highest stays -1 and the result is 0.
  return std::min(std::max(day.value_or(0), highest + 1), kMaxCount);
}

double apply_op(const save_op& op, ini_document& doc, record_notes& notes) {
  using kind = save_op::kind;
  switch (op.what) {
    case kind::add_total: {
      // An unreadable Total counts as 0 and is noted, so the put below raises replaces_unreadable.
      const double total = read_real(doc, keys::kSave1, keys::kTotal, 0, &notes);
      put(doc, notes, keys::kSave1, keys::kTotal, real_text(total + op.amount));
      return total;
    }
    case kind::log_day: {
      // Taken before Day is written, since next_day_index starts from Day. With Day 4 and nothing
      // logged under 4, the entry goes under 4 and Day becomes 5.
      const double index = next_day_index(doc, &notes);
      put(doc, notes, keys::kSave1, keys::kDay, real_text(index + 1));
      // A next of 0 leaves Nextworkout as it stands.
      if (op.next > 0) put(doc, notes, keys::kSave1, keys::kNextworkout, real_text(op.next));
      const std::string key = whole_text(index);
      put(doc, notes, keys::kDate, key, op.date);
      put(doc, notes, keys::kDailytotal, key, real_text(op.amount));
      return index;
    }
    case kind::place: {
      // A missing Firsttime reads as 1, so a fresh file takes the placement. Writing 0 makes a
      // later one return the stored Progress instead.
      if (read_real(doc, keys::kSave1, keys::kFirsttime, 1, &notes) == 1) {
        put(doc, notes, keys::kSave1, keys::kFirsttime, "0");
        put(doc, notes, keys::kSave1, keys::kProgress, real_text(op.code));
        return op.code;
      }
      return read_real(doc, keys::kSave1, keys::kProgress, kDefaultProgress, &notes);
    }
    case kind::feedback: {
      const double stored = read_real(doc, keys::kSave1, keys::kProgress, kDefaultProgress, &notes);
      // An answer about another code than the one held says nothing of it.
      if (stored != op.from) return stored;
      put(doc, notes, keys::kSave1, keys::kProgress, real_text(op.code));
      return op.code;
    }
    case kind::difficulty: return set_progress_digit(doc, notes, false, op.code);
    case kind::level: return set_progress_digit(doc, notes, true, op.code);
    case kind::value: put(doc, notes, op.section, op.key, op.text); return 0;
  }
  return 0;
}

std::string side_file_text(const side_file& side) {
  std::string out = "# Corevia: what could not be saved yet; the next launch makes it in savedata.ini\n";
  // Quoting keeps a text with blanks in one word; parse_side_file checks the number of words on
  // each line.
  const auto q = [](std::string_view s) { return quote_ini_value(s, true); };
  for (const std::string& s : side.sources) out += "source " + q(s) + '\n';
  using kind = save_op::kind;
  for (const save_op& op : side.ops) {
    switch (op.what) {
      case kind::add_total: out += "total " + real_text(op.amount); break;
      case kind::log_day:
        out += "day " + real_text(op.amount) + ' ' + real_text(op.next) + ' ' + q(op.date);
        break;
      case kind::place: out += "place " + real_text(op.code); break;
      case kind::feedback: out += "feedback " + real_text(op.from) + ' ' + real_text(op.code); break;
      case kind::difficulty: out += "difficulty " + real_text(op.code); break;
      case kind::level: out += "level " + real_text(op.code); break;
      case kind::value: out += "value " + q(op.section) + ' ' + q(op.key) + ' ' + q(op.text); break;
    }
    out += '\n';
  }
  const auto hash_line = [&out](const char* name, std::optional<std::uint64_t> h) {
    if (!h) return;
    char hex[32];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(*h));
    out += std::string(name) + ' ' + hex + '\n';
  };
  hash_line("after", side.after);
  hash_line("before", side.before);
  return out;
}

side_file parse_side_file(std::string_view text) {
  side_file side;
  using kind = save_op::kind;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string> w = words_of(line);
    std::vector<double> n;
    // Word i has its number at n[i - 1]. parse_real refuses nan, so NAN marks a word that is no
    // number; numbers(2) lets a day's date text stay NAN.
    for (std::size_t i = 1; i < w.size(); ++i) n.push_back(parse_real(w[i]).value_or(NAN));
    const auto numbers = [&](std::size_t count) {
      if (w.size() < count + 1) return false;
      for (std::size_t i = 0; i < count; ++i)
        if (std::isnan(n[i])) return false;
      return true;
    };
    save_op op;
    const std::string& verb = w.front();
    if (verb == "total" && w.size() == 2 && numbers(1)) {
      op = save_op::added(n[0]);
    } else if (verb == "day" && w.size() == 4 && numbers(2)) {
      op = save_op::day(n[0], n[1], w[3]);
    } else if (verb == "place" && w.size() == 2 && numbers(1)) {
      op = save_op::placed(n[0]);
    } else if (verb == "feedback" && w.size() == 3 && numbers(2)) {
      op = save_op::answered(n[0], n[1]);
    } else if ((verb == "difficulty" || verb == "level") && w.size() == 2 && numbers(1)) {
      op = save_op::digit(verb == "level" ? kind::level : kind::difficulty, n[0]);
    } else if (verb == "value" && w.size() == 4) {
      op = save_op::written(w[1], w[2], w[3]);
    } else if (verb == "source" && w.size() == 2) {
      side.sources.push_back(w[1]);
      continue;
    } else if ((verb == "after" || verb == "before") && w.size() == 2) {
      char* end = nullptr;
      const unsigned long long h = std::strtoull(w[1].c_str(), &end, 16);
      if (w[1].empty() || *end) side.complete = false;
      else (verb == "after" ? side.after : side.before) = h;
      continue;
    } else {
      // A line that fits no branch, such as a total with two numbers, is dropped and clears
      // complete; later lines are still read.
      side.complete = false;
      continue;
    }
    side.ops.push_back(std::move(op));
  }
  return side;
}

std::optional<std::vector<save_op>> ops_from_unsaved(std::string_view text) {
  const ini_document doc = ini_document::parse(text);
  std::vector<save_op> ops;
  // Firsttime and Progress: the fitness test, or a code made from the
  // default one.
  const bool placed = doc.raw(keys::kSave1, keys::kFirsttime).has_value();
  // Progress 112 becomes a placement of 112 when Firsttime is present, otherwise an answer from
  // 111 to 112. apply_op makes either only where the real record allows it.
  if (const auto p = doc.number_text(keys::kSave1, keys::kProgress); p && parse_real(*p)) {
    if (placed) ops.push_back(save_op::placed(*parse_real(*p)));
    else ops.push_back(save_op::answered(kDefaultProgress, *parse_real(*p)));
  }
  // The default Total is 0, so the whole value is the amount to add.
  if (const auto t = doc.number_text(keys::kSave1, keys::kTotal); t && parse_real(*t))
    ops.push_back(save_op::added(*parse_real(*t)));
  // The days logged from index 0, in order; the last one set Nextworkout.
  std::vector<double> indexes;
  for (const std::string_view section : {keys::kDate, keys::kDailytotal})
    for (const std::string& key : doc.keys(section))
      if (const auto index = index_of(key)) indexes.push_back(*index);
  // An index held in both sections comes up twice. unique drops only neighbours, so sorting comes
  // first: 0, 2, 0, 2 becomes 0, 0, 2, 2, then 0, 2.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  const double next = read_real(doc, keys::kSave1, keys::kNextworkout, 0, nullptr);
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    const std::string key = whole_text(indexes[i]);
    // The 0 on earlier days makes log_day leave Nextworkout alone. Old indexes are not carried
    // over; apply_op assigns new ones.
    ops.push_back(save_op::day(read_real(doc, keys::kDailytotal, key, 0, nullptr),
                               i + 1 == indexes.size() ? next : 0,
                               doc.get(keys::kDate, key).value_or(std::string(keys::kNoDate))));
  }
  if (ops.empty()) return std::nullopt;
  return ops;
}

// Pieces are hashed as one run of bytes, so "ab" then "c" gives the same hash as "abc"; no bytes
// give the starting value.
std::uint64_t content_hash(std::span<const std::string_view> pieces) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (const std::string_view p : pieces)
    for (const char c : p) {
      // Without the cast, bytes from 0x80 up would be sign-extended where char is signed, and the
      // hash would differ between platforms.
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ull;
    }
  return h;
}

}  // namespace corevia
