#include "core/ini_document.h"

#include <cstring>

namespace corevia {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_case(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The name of a section header line, or nullopt for any other line.
std::optional<std::string_view> header_name(std::string_view content) {
  content = trim(content);
  if (content.empty() || content.front() != '[') return std::nullopt;
  const std::size_t close = content.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(content.substr(1, close - 1));
}

struct key_line {
  std::string_view key;
  std::size_t value_at;  // where the value starts in the line
};

// A "key = value" line; comments, odd lines and empty keys are not.
std::optional<key_line> parse_key_line(std::string_view text) {
  const std::string_view content = trim(text);
  if (content.empty() || content.front() == ';' || content.front() == '#') return std::nullopt;
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = trim(text.substr(0, eq));
  if (key.empty()) return std::nullopt;
  std::size_t value_at = eq + 1;
  while (value_at < text.size() && (text[value_at] == ' ' || text[value_at] == '\t')) ++value_at;
  return key_line{key, value_at};
}

bool is_quoted(std::string_view raw) { return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"'; }

// A number's text and a "; comment" after it, as other writers leave them.
struct number_and_note {
  std::string_view number, note;  // note: from the blank before ';' on
};
number_and_note split_note(std::string_view raw) {
  for (std::size_t i = 1; i < raw.size(); ++i) {
    if (raw[i] != ';' || !is_blank(raw[i - 1])) continue;
    std::size_t start = i;
    while (start > 0 && is_blank(raw[start - 1])) --start;
    return {trim(raw.substr(0, start)), raw.substr(start)};
  }
  return {raw, {}};
}

bool needs_quotes(std::string_view v) {
  if (v.empty()) return false;
  if (v.front() == '"' || trim(v).size() != v.size()) return true;
  for (char c : v)
    if (c == '\n' || c == '\r' || c == '\\') return true;
  return false;
}

bool looks_numeric(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  return true;
}

}  // namespace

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

ini_document ini_document::adopt(std::string&& text) {
  ini_document doc;
  doc.text_ = std::move(text);
  const std::size_t nl = doc.text_.find('\n');
  if (nl != std::string::npos) doc.eol_ = nl > 0 && doc.text_[nl - 1] == '\r' ? "\r\n" : "\n";
  return doc;
}

std::size_t ini_document::line_end(std::size_t begin) const {
  const void* nl = std::memchr(text_.data() + begin, '\n', text_.size() - begin);
  if (!nl) return text_.size();
  std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nl) - text_.data());
  if (end > begin && text_[end - 1] == '\r') --end;
  return end;
}

void ini_document::index() const {
  if (indexed_) return;
  indexed_ = true;
  const std::size_t size = text_.size();
  std::size_t begin = 0;
  while (begin < size) {
    const char* data = text_.data();
    const void* nl = std::memchr(data + begin, '\n', size - begin);
    const std::size_t next = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data) + 1 : size;
    // Only a line whose first non-blank byte is '[' can be a header.
    std::size_t first = begin;
    if (begin == 0 && std::string_view(text_).starts_with(kBom)) first = kBom.size();
    while (first < next && is_blank(data[first])) ++first;
    if (first < next && data[first] == '[') {
      std::size_t end = nl ? next - 1 : size;
      if (end > begin && data[end - 1] == '\r' && nl) --end;
      if (const auto name = header_name(std::string_view(data + first, end - first))) {
        if (!blocks_.empty()) blocks_.back().end = begin;
        sections_[lower_case(*name)].push_back(blocks_.size());
        blocks_.push_back({begin, next, size});
      }
    }
    begin = next;
  }
}

std::optional<ini_document::spot> ini_document::find_in_text(const block& b, std::string_view key) const {
  // From the end of the section back: the last key counts, and the newest
  // keys of a log are at its end.
  std::size_t end = b.end;
  while (end > b.body_begin) {
    std::size_t content_end = end;
    if (text_[content_end - 1] == '\n') {
      --content_end;
      if (content_end > b.body_begin && text_[content_end - 1] == '\r') --content_end;
    }
    std::size_t begin = b.body_begin;
    for (std::size_t i = content_end; i > b.body_begin; --i)
      if (text_[i - 1] == '\n') {
        begin = i;
        break;
      }
    const auto line = parse_key_line(std::string_view(text_).substr(begin, content_end - begin));
    if (line && same_name(line->key, key)) return spot{spot::in::text, begin, 0};
    end = begin;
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
  for (auto b = s->second.rbegin(); b != s->second.rend(); ++b)
    if (const auto found = find_in_text(blocks_[*b], key)) return found;
  return std::nullopt;
}

std::string_view ini_document::line_at(const spot& s) const {
  switch (s.where) {
    case spot::in::text: {
      if (const auto r = replaced_.find(s.at); r != replaced_.end()) return r->second;
      return std::string_view(text_).substr(s.at, line_end(s.at) - s.at);
    }
    case spot::in::inserted: return inserted_.at(s.at)[s.index].text;
    case spot::in::appended: return appended_[s.at].lines[s.index].text;
  }
  return {};
}

std::optional<std::string_view> ini_document::raw(std::string_view section, std::string_view key) const {
  const auto s = find(section, key);
  if (!s) return std::nullopt;
  const std::string_view text = line_at(*s);
  const auto line = parse_key_line(text);
  if (!line) return std::nullopt;
  return trim(text.substr(line->value_at));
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
  std::size_t end = b.end;
  while (end > b.body_begin) {
    const std::size_t next = end;
    std::size_t content_end = end;
    if (text_[content_end - 1] == '\n') {
      --content_end;
      if (content_end > b.body_begin && text_[content_end - 1] == '\r') --content_end;
    }
    std::size_t begin = b.body_begin;
    for (std::size_t i = content_end; i > b.body_begin; --i)
      if (text_[i - 1] == '\n') {
        begin = i;
        break;
      }
    if (parse_key_line(std::string_view(text_).substr(begin, content_end - begin))) return next;
    end = begin;
  }
  return b.body_begin;
}

void ini_document::set(std::string_view section, std::string_view key, std::string_view value) {
  if (const auto s = find(section, key)) {
    const std::string_view old = line_at(*s);
    const auto line = parse_key_line(old);
    const std::string_view raw = trim(old.substr(line->value_at));
    std::string text(old.substr(0, line->value_at));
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
  std::vector<std::string_view> out;
  out.reserve(2 * (replaced_.size() + inserted_.size()) + 4 * appended_.size() + 2);
  const std::string_view text = text_;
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
