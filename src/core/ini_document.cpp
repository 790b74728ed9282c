#include "core/ini_document.h"

#include "core/ini_line.h"

#include <algorithm>
#include <cstring>

namespace corevia {

using namespace ini_line;

std::string quote_ini_value(std::string_view value, bool always) {
  if (!always && !needs_quotes(value)) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

std::string unquote_ini_value(std::string_view raw) {
  if (!is_quoted(raw)) return std::string(raw);
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\\' && i + 2 < raw.size()) {
      const char n = raw[++i];
      c = n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    out += c;
  }
  return out;
}

ini_document::ini_document(kept_text text) : text_(std::move(text)) {
  const std::size_t nl = text_.find_forward(0, text_.size(), '\n');
  if (nl < text_.size()) eol_ = nl > 0 && text_.byte_at(nl - 1) == '\r' ? "\r\n" : "\n";
}

ini_document ini_document::adopt(std::string&& text) { return ini_document(kept_text(std::move(text))); }

ini_document ini_document::over(std::unique_ptr<file_reader> reader) {
  return ini_document(kept_text(std::move(reader)));
}

const std::string& ini_document::original() const { return text_.whole(); }

std::size_t ini_document::line_end(std::size_t begin) const {
  const std::size_t nl = text_.find_forward(begin, text_.size(), '\n');
  if (nl >= text_.size()) return text_.size();
  return nl > begin && text_.byte_at(nl - 1) == '\r' ? nl - 1 : nl;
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
  std::size_t begin = 0;  // always the start of a line
  while (begin < text_.size()) {
    const std::string_view window = text_.scan(begin, std::min(text_.size(), begin + text_.scan_size()));
    if (window.empty()) break;  // it shrank
    // The whole lines the window holds.
    std::size_t whole = window.size();
    if (begin + window.size() < text_.size()) {
      const std::size_t nl = window.rfind('\n');
      whole = nl == std::string_view::npos ? 0 : nl + 1;
    }
    if (whole == 0) {
      // A line longer than the window: taken in whole by itself.
      const std::size_t nl = text_.find_forward(begin, text_.size(), '\n');
      const std::size_t next = nl < text_.size() ? nl + 1 : text_.size();
      std::size_t end = nl < text_.size() ? nl : text_.size();
      if (nl < text_.size() && end > begin && text_.byte_at(end - 1) == '\r') --end;
      const std::string line(text_.bytes(begin, end));
      note_line(begin, line, next);
      begin = next;
      continue;
    }
    // Only a line whose first non-blank byte is '[' can be a header, so
    // the search is for '[' (a log has none), not for every line.
    std::size_t at = 0;
    while (at < whole) {
      const void* found = std::memchr(window.data() + at, '[', whole - at);
      if (!found) break;
      const std::size_t bracket = static_cast<std::size_t>(static_cast<const char*>(found) - window.data());
      std::size_t start = bracket;
      while (start > 0 && is_blank(window[start - 1]) && window[start - 1] != '\n') --start;
      const bool after_bom = begin == 0 && start == kBom.size() && window.starts_with(kBom);
      const bool first_on_line = start == 0 || window[start - 1] == '\n' || after_bom;
      const std::size_t line_begin = after_bom ? 0 : start;
      const std::size_t nl = window.find('\n', bracket);
      const std::size_t end = nl == std::string_view::npos || nl >= whole ? whole : nl;
      const std::size_t next = end < whole ? end + 1 : whole;
      if (first_on_line) {
        std::size_t content_end = end;
        if (end < whole && content_end > line_begin && window[content_end - 1] == '\r') --content_end;
        note_line(begin + line_begin, window.substr(line_begin, content_end - line_begin), begin + next);
        at = next;
      } else {
        at = bracket + 1;
      }
    }
    begin += whole;
  }
}

template <typename Pred>
std::optional<std::pair<std::size_t, std::size_t>> ini_document::last_line(const block& b, Pred pred) const {
  // From the end of the section back: the last key counts, and the newest
  // keys of a log are at its end.
  std::size_t end = std::min(b.end, text_.size());
  while (end > b.body_begin) {
    const std::size_t next = end;
    std::size_t content_end = end;
    if (text_.byte_at(content_end - 1) == '\n') {
      --content_end;
      if (content_end > b.body_begin && text_.byte_at(content_end - 1) == '\r') --content_end;
    }
    const std::size_t nl = text_.find_backward(b.body_begin, content_end, '\n');
    const std::size_t begin = nl == std::string::npos ? b.body_begin : nl + 1;
    if (pred(text_.bytes(begin, content_end))) return std::pair{begin, next};
    end = begin;
  }
  return std::nullopt;
}

std::optional<ini_document::spot> ini_document::find_in_text(const block& b, std::string_view key) const {
  const auto line = last_line(b, [key](std::string_view text) {
    const auto parsed = parse_key_line(text);
    return parsed && same_name(parsed->key, key);
  });
  if (!line) return std::nullopt;
  return spot{spot::in::text, line->first, 0};
}

std::optional<ini_document::spot> ini_document::find(std::string_view section, std::string_view key) const {
  if (!added_.empty()) {
    const auto hit = added_.find({lower_case(section), lower_case(key)});
    if (hit != added_.end()) return hit->second;
  }
  index();
  const auto s = sections_.find(lower_case(section));
  if (s == sections_.end()) return std::nullopt;
  for (auto b = s->second.rbegin(); b != s->second.rend(); ++b)
    if (const auto found = find_in_text(blocks_[*b], key)) return found;
  return std::nullopt;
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

std::vector<std::string> ini_document::keys(std::string_view section) const {
  std::vector<std::string> out;
  const std::string name = lower_case(section);
  index();
  if (const auto s = sections_.find(name); s != sections_.end())
    for (const std::size_t b : s->second)
      last_line(blocks_[b], [&out](std::string_view text) {
        if (const auto parsed = parse_key_line(text)) out.emplace_back(parsed->key);
        return false;  // every line
      });
  for (const auto& [added, where] : added_) {
    if (added.first != name) continue;
    const std::string line = line_at(where);
    if (const auto parsed = parse_key_line(line)) out.emplace_back(parsed->key);
  }
  return out;
}

std::size_t ini_document::insertion_offset(const block& b) const {
  const auto line = last_line(b, [](std::string_view text) { return parse_key_line(text).has_value(); });
  return line ? line->second : b.body_begin;
}

void ini_document::set(std::string_view section, std::string_view key, std::string_view value) {
  // An edit is written with the whole text: it is taken in now.
  text_.whole();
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

std::vector<std::string_view> ini_document::pieces() const {
  const std::string_view text = text_.whole();
  std::vector<std::string_view> out;
  out.reserve(2 * (replaced_.size() + inserted_.size()) + 4 * appended_.size() + 2);
  std::size_t at = 0;
  auto r = replaced_.begin();
  auto i = inserted_.begin();
  while (r != replaced_.end() || i != inserted_.end()) {
    // Lines added at an offset go before a replaced line starting there.
    if (i != inserted_.end() && (r == replaced_.end() || i->first <= r->first)) {
      out.push_back(text.substr(at, i->first - at));
      at = i->first;
      // A line added after a last line without an ending gives it one.
      if (at == text.size() && !text.empty() && text.back() != '\n') out.push_back(eol_);
      for (const added_line& l : i->second) {
        out.push_back(l.text);
        out.push_back(eol_);
      }
      ++i;
    } else {
      out.push_back(text.substr(at, r->first - at));
      out.push_back(r->second);
      at = line_end(r->first);
      ++r;
    }
  }
  out.push_back(text.substr(at));
  if (!appended_.empty()) {
    // A new section starts on a line of its own.
    const bool ends_open = inserted_.empty() || inserted_.rbegin()->first != text.size()
                               ? !text.empty() && text.back() != '\n'
                               : false;
    if (ends_open) out.push_back(eol_);
    for (const added_block& b : appended_) {
      out.push_back(b.header);
      out.push_back(eol_);
      for (const added_line& l : b.lines) {
        out.push_back(l.text);
        out.push_back(eol_);
      }
    }
  }
  return out;
}

std::string ini_document::serialize() const {
  const std::vector<std::string_view> parts = pieces();
  std::size_t size = 0;
  for (std::string_view p : parts) size += p.size();
  std::string out;
  out.reserve(size);
  for (std::string_view p : parts) out += p;
  return out;
}

}  // namespace corevia
