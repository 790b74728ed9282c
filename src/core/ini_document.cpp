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

ini_document ini_document::adopt(std::string&& text) {
  ini_document doc;
  doc.text_ = std::move(text);
  doc.size_ = doc.text_.size();
  const std::size_t nl = doc.text_.find('\n');
  if (nl != std::string::npos) doc.eol_ = nl > 0 && doc.text_[nl - 1] == '\r' ? "\r\n" : "\n";
  return doc;
}

ini_document ini_document::over(std::unique_ptr<file_reader> reader) {
  ini_document doc;
  doc.size_ = reader ? reader->size() : 0;
  doc.reader_ = std::move(reader);
  const std::size_t nl = doc.find_forward(0, doc.size_, '\n');
  if (nl < doc.size_) doc.eol_ = nl > 0 && doc.byte_at(nl - 1) == '\r' ? "\r\n" : "\n";
  return doc;
}

std::string_view ini_document::bytes(std::size_t begin, std::size_t end) const {
  end = std::min(end, size_);
  if (begin >= end) return {};
  if (!reader_) return std::string_view(text_).substr(begin, end - begin);
  if (begin < window_at_ || end > window_at_ + window_.size()) {
    // A window from `begin` on, at least the usual size.
    const std::size_t length = std::max(end - begin, std::min(window_size_, size_ - begin));
    window_.resize(length);
    const std::size_t got = reader_->read_at(begin, length, window_.data());
    if (got < length) {
      intact_ = false;  // shrank behind the reader's back
      window_.resize(got);
    }
    window_at_ = begin;
    if (end > window_at_ + window_.size()) end = window_at_ + window_.size();
    if (begin >= end) return {};
  }
  return std::string_view(window_).substr(begin - window_at_, end - begin);
}

char ini_document::byte_at(std::size_t at) const {
  const std::string_view b = bytes(at, at + 1);
  return b.empty() ? '\0' : b.front();
}

std::size_t ini_document::find_forward(std::size_t from, std::size_t to, char c) const {
  to = std::min(to, size_);
  if (!reader_) {
    if (from >= to) return to;
    const void* hit = std::memchr(text_.data() + from, c, to - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : to;
  }
  while (from < to) {
    // What the window holds from here on, else a window from here.
    const std::size_t window_end = window_at_ + window_.size();
    const bool held = from >= window_at_ && from < window_end;
    const std::string_view part = bytes(from, held ? std::min(to, window_end) : std::min(to, from + window_size_));
    if (part.empty()) return to;
    const void* hit = std::memchr(part.data(), c, part.size());
    if (hit) return from + static_cast<std::size_t>(static_cast<const char*>(hit) - part.data());
    from += part.size();
  }
  return to;
}

std::size_t ini_document::find_backward(std::size_t low, std::size_t before, char c) const {
  before = std::min(before, size_);
  if (!reader_) {
    for (std::size_t i = before; i > low; --i)
      if (text_[i - 1] == c) return i - 1;
    return std::string::npos;
  }
  while (before > low) {
    // What the window holds before here, else a window that ends here, so
    // the lines before come with it.
    const std::size_t window_end = window_at_ + window_.size();
    const bool held = before > window_at_ && before <= window_end;
    const std::size_t from =
        held ? std::max(low, window_at_) : before - std::min(before - low, window_size_);
    const std::string_view part = bytes(from, before);
    if (part.size() < before - from) return std::string::npos;  // it shrank
    for (std::size_t i = part.size(); i > 0; --i)
      if (part[i - 1] == c) return from + i - 1;
    before = from;
  }
  return std::string::npos;
}

void ini_document::take_whole_text() const {
  if (!reader_) return;
  text_.resize(size_);
  const std::size_t got = size_ ? reader_->read_at(0, size_, text_.data()) : 0;
  if (got < size_) {
    intact_ = false;
    text_.resize(got);
    size_ = got;
  }
  reader_.reset();
  window_.clear();
  window_.shrink_to_fit();
}

const std::string& ini_document::original() const {
  take_whole_text();
  return text_;
}

std::size_t ini_document::line_end(std::size_t begin) const {
  const std::size_t nl = find_forward(begin, size_, '\n');
  if (nl >= size_) return size_;
  return nl > begin && byte_at(nl - 1) == '\r' ? nl - 1 : nl;
}

void ini_document::index() const {
  if (indexed_) return;
  indexed_ = true;
  std::size_t begin = 0;
  while (begin < size_) {
    const std::size_t nl = find_forward(begin, size_, '\n');
    const std::size_t next = nl < size_ ? nl + 1 : size_;
    std::size_t end = nl < size_ ? nl : size_;
    if (nl < size_ && end > begin && byte_at(end - 1) == '\r') --end;
    // Only a line whose first non-blank byte is '[' can be a header.
    std::size_t first = begin;
    if (begin == 0 && bytes(0, kBom.size()) == kBom) first = kBom.size();
    while (first < end && is_blank(byte_at(first))) ++first;
    if (first < end && byte_at(first) == '[') {
      const std::string line(bytes(first, end));
      if (const auto name = header_name(line)) {
        if (!blocks_.empty()) blocks_.back().end = begin;
        sections_[lower_case(*name)].push_back(blocks_.size());
        blocks_.push_back({begin, next, size_});
      }
    }
    begin = next;
  }
}

template <typename Pred>
std::optional<std::pair<std::size_t, std::size_t>> ini_document::last_line(const block& b, Pred pred) const {
  // From the end of the section back: the last key counts, and the newest
  // keys of a log are at its end.
  std::size_t end = std::min(b.end, size_);
  while (end > b.body_begin) {
    const std::size_t next = end;
    std::size_t content_end = end;
    if (byte_at(content_end - 1) == '\n') {
      --content_end;
      if (content_end > b.body_begin && byte_at(content_end - 1) == '\r') --content_end;
    }
    const std::size_t nl = find_backward(b.body_begin, content_end, '\n');
    const std::size_t begin = nl == std::string::npos ? b.body_begin : nl + 1;
    if (pred(bytes(begin, content_end))) return std::pair{begin, next};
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
      return std::string(bytes(s.at, line_end(s.at)));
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
  // An edit is written with the whole text: it is taken in now.
  take_whole_text();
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
  take_whole_text();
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
