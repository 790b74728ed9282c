#include "core/ini_document.h"

#include "core/ini_line.h"
#include "core/line_search.h"

#include <algorithm>
#include <cstring>

namespace corevia {

using namespace ini_line;


ini_document::ini_document(kept_text text) : text_(std::move(text)) {
  // Lines this document adds end as the file's first line does.
  const std::size_t e = text_.find_line_end(0, text_.size());
  if (e < text_.size())
    eol_ = text_.byte_at(e) == '\n' ? "\n" : text_.byte_at(e + 1) == '\n' ? "\r\n" : "\r";
}

ini_document ini_document::adopt(std::string&& text) { return ini_document(kept_text(std::move(text))); }

ini_document ini_document::over(std::unique_ptr<file_reader> reader) {
  return ini_document(kept_text(std::move(reader)));
}

const std::string& ini_document::original() const { return text_.whole(); }

std::size_t ini_document::line_end(std::size_t begin) const {
  return text_.find_line_end(begin, text_.size());
}

std::size_t ini_document::line_after(std::size_t content_end) const {
  if (content_end >= text_.size()) return text_.size();
  return text_.byte_at(content_end) == '\r' && text_.byte_at(content_end + 1) == '\n' ? content_end + 2
                                                                                     : content_end + 1;
}

void ini_document::note_line(std::size_t begin, std::string_view content, std::size_t next) const {
  // Only a line whose first non-blank byte is '[' can be a header.
  std::size_t first = 0;
  if (begin == 0 && content.starts_with(kBom)) first = kBom.size();
  while (first < content.size() && is_blank(content[first])) ++first;
  if (first == content.size() || content[first] != '[') return;
  if (const auto name = header_name(content.substr(first))) {
    if (!blocks_.empty()) blocks_.back().end = begin;
    sections_[lower_case(*name)].push_back(blocks_.size());
    blocks_.push_back({begin, next, text_.size()});
  }
}

void ini_document::index() const {
  if (indexed_) return;
  indexed_ = true;
  ++learned_;
  std::size_t begin = 0;  // always the start of a line
  while (begin < text_.size()) {
    const std::string_view window = text_.scan(begin, std::min(text_.size(), begin + text_.scan_size()));
    if (window.empty()) break;  // it shrank
    // The whole lines the window holds; a CR at its end may be the first
    // half of a CRLF.
    std::size_t whole = window.size();
    if (begin + window.size() < text_.size()) {
      const std::size_t e = last_line_end(window, window.size() - (window.back() == '\r' ? 1 : 0));
      whole = e == std::string_view::npos ? 0 : e + 1;
    }
    if (whole == 0) {
      // A line longer than the window: taken in whole by itself.
      const std::size_t end = line_end(begin);
      const std::size_t next = line_after(end);
      const std::string line(text_.bytes(begin, end));
      note_line(begin, line, next);
      begin = next;
      continue;
    }
    // Only a line whose first non-blank byte is '[' can be a header, so
    // the search is for '[' (a log has none), not for every line.
    const std::string_view lines = window.substr(0, whole);
    std::size_t at = 0;
    while (at < whole) {
      const void* found = std::memchr(lines.data() + at, '[', whole - at);
      if (!found) break;
      const std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(found) - lines.data());
      std::size_t start = bracket;
      while (start > 0 && is_blank(lines[start - 1]) && lines[start - 1] != '\r') --start;
      const bool after_bom = begin == 0 && start == kBom.size() && lines.starts_with(kBom);
      const bool first_on_line = start == 0 || lines[start - 1] == '\n' || lines[start - 1] == '\r' || after_bom;
      const std::size_t line_begin = after_bom ? 0 : start;
      const std::size_t e = first_line_end(lines, bracket);
      const std::size_t end = e == std::string_view::npos ? whole : e;
      std::size_t next = end < whole ? end + 1 : whole;
      if (end < whole && lines[end] == '\r' && next < whole && lines[next] == '\n') ++next;
      if (first_on_line) {
        note_line(begin + line_begin, lines.substr(line_begin, end - line_begin), begin + next);
        at = next;
      } else {
        at = bracket + 1;
      }
    }
    begin += whole;
  }
}

std::size_t ini_document::content_end_before(std::size_t next, std::size_t low) const {
  if (next <= low) return next;
  const char last = text_.byte_at(next - 1);
  if (last == '\n') return next - 1 > low && text_.byte_at(next - 2) == '\r' ? next - 2 : next - 1;
  return last == '\r' ? next - 1 : next;
}

std::size_t ini_document::line_begin(std::size_t content_end, std::size_t low) const {
  for (std::size_t before = content_end; before > low;) {
    const std::string_view w = text_.ending_at(before, low);
    if (w.empty()) break;  // it shrank
    const std::size_t e = last_line_end(w, w.size());
    if (e != std::string_view::npos) return before - w.size() + e + 1;
    before -= w.size();
  }
  return low;
}

template <typename Pred>
std::optional<std::pair<std::size_t, std::size_t>> ini_document::last_line(const block& b, Pred pred) const {
  // From the end of the section back: the last key counts, and the newest
  // keys of a log are at its end. The lines are found in the window held,
  // a search of its bytes per line.
  const std::size_t low = b.body_begin;
  std::string_view held;  // the bytes [held_at, held_at + held.size())
  std::size_t held_at = 0;
  const auto hold = [&](std::size_t end) {  // makes `held` hold the byte before `end`
    if (end > held_at && end <= held_at + held.size()) return true;
    held = text_.ending_at(end, low);
    held_at = end - held.size();
    return !held.empty();
  };
  const auto at = [&](std::size_t i) { return held[i - held_at]; };
  std::size_t next = std::min(b.end, text_.size());
  while (next > low) {
    if (!hold(next)) return std::nullopt;  // it shrank
    std::size_t content_end = next;
    if (at(next - 1) == '\n') {
      --content_end;
      if (content_end > low && hold(content_end) && at(content_end - 1) == '\r') --content_end;
    } else if (at(next - 1) == '\r') {
      --content_end;
    }
    std::size_t begin = low;
    for (std::size_t before = content_end; before > low;) {
      if (!hold(before)) return std::nullopt;
      const std::size_t e = last_line_end(held, before - held_at);
      if (e != std::string_view::npos) {
        begin = held_at + e + 1;
        break;
      }
      before = held_at;
    }
    if (begin >= held_at && content_end <= held_at + held.size()) {
      if (pred(held.substr(begin - held_at, content_end - begin))) return std::pair{begin, next};
    } else {
      // A line longer than a window.
      const std::string line(text_.bytes(begin, content_end));
      held = {};
      if (pred(std::string_view(line))) return std::pair{begin, next};
    }
    next = begin;
  }
  return std::nullopt;
}

std::optional<ini_document::spot> ini_document::find_in_text(const block& b, std::string_view key) const {
  // A lookup is a search of the section's bytes for the key, from its end
  // back a window at a time, not a walk through its lines: a log of years
  // costs what a scan of it costs.
  if (key.empty() || is_blank(key.front()) || is_blank(key.back()) || key.front() == ';' || key.front() == '#' ||
      key.find_first_of("\r\n=") != std::string_view::npos)
    return std::nullopt;  // no key line has such a key
  const key_search search(key);
  const std::size_t low = b.body_begin;
  std::size_t next = std::min(b.end, text_.size());  // always a line start, or the end
  while (next > low) {
    const std::string_view window = text_.ending_at(next, low);
    if (window.empty()) return std::nullopt;  // it shrank
    const std::size_t window_at = next - window.size();
    // The whole lines the window holds: those after its first line end.
    std::size_t first = 0;
    if (window_at > low) {
      const std::size_t e = first_line_end(window);
      if (e != std::string_view::npos)
        first = e + 1 < window.size() && window[e] == '\r' && window[e + 1] == '\n' ? e + 2 : e + 1;
      if (e == std::string_view::npos || first >= window.size()) {
        // A line longer than the window: looked at by itself.
        const std::size_t end = content_end_before(next, low);
        const std::size_t begin = line_begin(end, low);
        const std::string line(text_.bytes(begin, end));
        const auto parsed = parse_key_line(line);
        if (parsed && same_name(parsed->key, key)) return spot{spot::in::text, begin, 0};
        next = begin;
        continue;
      }
    }
    if (const auto found = search.last_in(window, first)) return spot{spot::in::text, window_at + *found, 0};
    next = window_at + first;
  }
  return std::nullopt;
}

std::optional<ini_document::spot> ini_document::find(std::string_view section, std::string_view key) const {
  if (!added_.empty()) {
    const auto hit = added_.find({lower_case(section), lower_case(key)});
    if (hit != added_.end()) return hit->second;
  }
  index();
  const auto s = sections_.find(lower_case(section));
  if (s == sections_.end()) return std::nullopt;
  const long long whole = whole_key(key);
  for (auto b = s->second.rbegin(); b != s->second.rend(); ++b) {
    const block& in = blocks_[*b];
    if (whole >= 0 && in.top >= -1 && whole > in.top) continue;  // past its highest
    if (const auto found = find_in_text(in, key)) return found;
    if (whole >= 0 && in.top == -2) top_of(in);
  }
  return std::nullopt;
}

long long ini_document::top_of(const block& b) const {
  if (b.top != -2) return b.top;
  long long top = -1;
  last_line(b, [&top](std::string_view text) {
    if (const auto parsed = parse_key_line(text)) top = std::max(top, whole_key(parsed->key));
    return false;  // every line
  });
  if (text_.intact()) {
    b.top = top;
    ++learned_;
  }
  return top;
}

std::string ini_document::line_at(const spot& s) const {
  switch (s.where) {
    case spot::in::text: {
      if (const auto r = replaced_.find(s.at); r != replaced_.end()) return r->second;
      return std::string(text_.bytes(s.at, line_end(s.at)));
    }
    case spot::in::inserted: return inserted_.at(s.at)[s.index].text;
    case spot::in::appended: return appended_[s.at].lines[s.index].text;
  }
  return {};
}

std::optional<std::string> ini_document::raw(std::string_view section, std::string_view key) const {
  const auto s = find(section, key);
  if (!s) return std::nullopt;
  const std::string text = line_at(*s);
  const auto line = parse_key_line(text);
  if (!line) return std::nullopt;
  return std::string(trim(std::string_view(text).substr(line->value_at)));
}

std::optional<std::string> ini_document::get(std::string_view section, std::string_view key) const {
  const auto r = raw(section, key);
  if (!r) return std::nullopt;
  return unquote_ini_value(*r);
}

std::optional<std::string> ini_document::number_text(std::string_view section, std::string_view key) const {
  const auto r = raw(section, key);
  if (!r) return std::nullopt;
  if (is_quoted(*r)) return std::string(trim(unquote_ini_value(*r)));
  return std::string(split_note(*r).number);
}

std::size_t ini_document::insertion_offset(const block& b) const {
  const auto line = last_line(b, [](std::string_view text) { return parse_key_line(text).has_value(); });
  return line ? line->second : b.body_begin;
}

void ini_document::set(std::string_view section, std::string_view key, std::string_view value) {
  if (const auto s = find(section, key)) {
    const std::string old = line_at(*s);
    const auto line = parse_key_line(old);
    const std::string_view raw = trim(std::string_view(old).substr(line->value_at));
    std::string text = old.substr(0, line->value_at);
    // The line keeps its own spelling: quotes stay quotes, and a note after
    // a number stays after the new number.
    const number_and_note parts = is_quoted(raw) ? number_and_note{raw, {}} : split_note(raw);
    if (is_quoted(raw)) {
      text += quote_ini_value(value, true);
    } else {
      text += quote_ini_value(value);
      if (!parts.note.empty() && looks_numeric(parts.number) && looks_numeric(value)) text += parts.note;
    }
    switch (s->where) {
      case spot::in::text: replaced_[s->at] = std::move(text); break;
      case spot::in::inserted: inserted_[s->at][s->index].text = std::move(text); break;
      case spot::in::appended: appended_[s->at].lines[s->index].text = std::move(text); break;
    }
    return;
  }

  std::string line = std::string(key) + "=" + quote_ini_value(value);
  const std::pair<std::string, std::string> name{lower_case(section), lower_case(key)};
  index();
  if (const auto s = sections_.find(name.first); s != sections_.end()) {
    const std::size_t at = insertion_offset(blocks_[s->second.back()]);
    std::vector<added_line>& lines = inserted_[at];
    lines.push_back({std::move(line)});
    added_[name] = spot{spot::in::inserted, at, lines.size() - 1};
    return;
  }
  std::size_t block = appended_.size();
  for (std::size_t i = 0; i < appended_.size(); ++i)
    if (appended_[i].name == name.first) block = i;
  if (block == appended_.size()) {
    std::string header;
    header.reserve(section.size() + 2);
    header.append(1, '[').append(section).append(1, ']');
    appended_.push_back({name.first, std::move(header), {}});
  }
  appended_[block].lines.push_back({std::move(line)});
  added_[name] = spot{spot::in::appended, block, appended_[block].lines.size() - 1};
}

}  // namespace corevia
