#include "core/line_search.h"

#include <algorithm>
#include <cstring>

#include "core/ini_line.h"

namespace corevia {

using namespace ini_line;

namespace {
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

// Both look in runs that grow from a line's length: in a file whose lines
// end in CR alone, a search for LF must not read the whole window per line.
std::size_t first_line_end(std::string_view text, std::size_t from) {
  for (std::size_t run = 128; from < text.size(); run *= 2) {
    const char* p = text.data() + from;
    const std::size_t n = std::min(run, text.size() - from);
    const void* lf = std::memchr(p, '\n', n);
    const void* cr = std::memchr(p, '\r', lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : n);
    if (const void* hit = cr ? cr : lf) return static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    from += n;
  }
  return std::string_view::npos;
}

std::size_t last_line_end(std::string_view text, std::size_t before) {
  before = std::min(before, text.size());
  for (std::size_t run = 128; before > 0; run *= 2) {
    const std::size_t n = std::min(run, before);
    const char* p = text.data() + (before - n);
    const void* lf = ::memrchr(p, '\n', n);
    const std::size_t after = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) + 1 : 0;
    const void* cr = ::memrchr(p + after, '\r', n - after);
    if (const void* hit = cr ? cr : lf) return static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    before -= n;
  }
  return std::string_view::npos;
}

// In runs that grow, so a search costs what it reads, also where a
// sanitizer checks the whole range handed to memmem at every call.
std::size_t find_run(std::string_view text, std::size_t from, std::string_view needle) {
  for (std::size_t run = 256; from + needle.size() <= text.size(); run *= 2) {
    const std::size_t n = std::min(text.size() - from, run + needle.size() - 1);
    if (const void* hit = ::memmem(text.data() + from, n, needle.data(), needle.size()))
      return static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (from + n >= text.size()) break;
    from += run;
  }
  return std::string_view::npos;
}

key_search::key_search(std::string_view key) : key_(key) {
  std::size_t best = 0;
  for (std::size_t i = 0; i < key.size();) {
    std::size_t j = i;
    while (j < key.size() && !is_letter(key[j])) ++j;
    if (j - i > best) best = j - i, offset_ = i;
    i = j + 1;
  }
  if (best > 0) {
    needle_ = key.substr(offset_, best);
  } else {
    lower_[0] = lower(key.front());
    upper_[0] = static_cast<char>(lower_[0] - 'a' + 'A');
  }
}

std::optional<std::size_t> key_search::last_in(std::string_view lines, std::size_t first) const {
  std::optional<std::size_t> found;
  std::size_t from = first, lo = 0, up = 0;
  bool lo_known = false, up_known = false;
  while (from < lines.size()) {
    std::size_t at;  // where the key would start
    if (!needle_.empty()) {
      const std::size_t hit = find_run(lines, from + offset_, needle_);
      if (hit == std::string_view::npos) break;
      at = hit - offset_;
    } else {
      if (!lo_known || lo < from) lo = find_run(lines, from, {lower_, 1}), lo_known = true;
      if (!up_known || up < from) up = find_run(lines, from, {upper_, 1}), up_known = true;
      at = std::min(lo, up);
      if (at == std::string_view::npos) break;
    }
    from = at + 1;
    // The key starts its line, after blanks, and '=' or a blank follows.
    if (at > first && !is_blank(lines[at - 1]) && lines[at - 1] != '\n') continue;
    const std::size_t after = at + key_.size();
    if (after >= lines.size() || (lines[after] != '=' && !is_blank(lines[after])) || lines[after] == '\r')
      continue;
    if (!same_name(lines.substr(at, key_.size()), key_)) continue;
    const std::size_t e = last_line_end(lines, at);
    const std::size_t begin = e == std::string_view::npos || e < first ? first : e + 1;
    const std::size_t end = std::min(first_line_end(lines, at), lines.size());
    const auto parsed = parse_key_line(lines.substr(begin, end - begin));
    if (parsed && same_name(parsed->key, key_)) found = begin;
    from = end;
  }
  return found;
}

}  // namespace corevia
