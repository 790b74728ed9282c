/*
 * Splits a text into lines that keep their own endings, groups them under section headers, and
 * joins them again on writing. Parsing records where each key line's value starts, and lookups and
 * edits work through that index rather than scanning the text. Lines before the first header are
 * kept but not indexed, so a key there is not found. An edit must keep the index in step with the
 * lines.
 */
#include "reference_ini.h"

namespace corevia::fuzzing {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// A quote matters only at the front, since unquoting needs one at both ends: say "hi" is written
// bare. An empty value is bare too.
bool needs_quotes(std::string_view v) {
  if (v.empty()) return false;
  if (v.front() == '"' || trim(v).size() != v.size()) return true;
  for (char c : v)
    if (c == '\n' || c == '\r' || c == '\\') return true;
  return false;
}

}  // namespace

static std::string quote_ini_value(std::string_view value) {
  if (!needs_quotes(value)) return std::string(value);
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

static std::string unquote_ini_value(std::string_view raw) {
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return std::string(raw);
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    char c = raw[i];
    // A backslash right before the closing quote has nothing to escape and stays as it is, so "a\"
    // reads as a\.
    if (c == '\\' && i + 2 < raw.size()) {
      const char n = raw[++i];
      c = n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    out += c;
  }
  return out;
}

void reference_ini::index_line(block& b, std::size_t at) {
  line& l = b.body[at];
  const std::string_view text = l.text;
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return;
  const std::string_view key = trim(text.substr(0, eq));
  if (key.empty()) return;
  std::size_t value_at = eq + 1;
  while (value_at < text.size() && (text[value_at] == ' ' || text[value_at] == '\t')) ++value_at;
  // The blanks after the equals sign stay outside the value, so an edit keeps them: in "Total = 5"
  // the value starts at 8, and setting 12 gives "Total = 12".
  l.value_at = value_at;
  b.keys.insert_or_assign(std::string(key), at);
  // This holds only if the indexed line lies after every earlier key line, as it does when parsing
  // appends and when set inserts.
  b.last_key = at;
}

reference_ini reference_ini::parse(std::string_view text) {
  reference_ini doc;
  bool first_eol = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A line ends with LF, CRLF or a CR alone.
    std::size_t end = text.find_first_of("\r\n", pos);
    // The endings are views of literals, not of the input, so they outlive the parsed text.
    std::string_view eol = "\n";
    if (end == std::string_view::npos) {
      end = text.size();
      eol = "";
    } else if (text[end] == '\r') {
      // CR CR LF therefore makes two lines, the first ended by CR and the second an empty one
      // ended by CRLF.
      eol = end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
    }
    const std::size_t content_end = end;
    if (first_eol && !eol.empty()) {
      doc.eol_ = eol;
      first_eol = false;
    }
    line l{std::string(text.substr(pos, content_end - pos)), eol};
    pos = end + eol.size();

    std::string_view content = l.text;
    // The mark is skipped only for recognising a header on the first line; the stored line keeps
    // it and writes it back.
    if (doc.preamble_.empty() && doc.blocks_.empty() && content.starts_with(kBom))
      content.remove_prefix(kBom.size());
    content = trim(content);

    if (!content.empty() && content.front() == '[') {
      const std::size_t close = content.find(']');
      if (close != std::string_view::npos) {
        // The name is copied because content views the text of l, which is moved away two lines
        // below.
        const std::string name(trim(content.substr(1, close - 1)));
        doc.sections_[name].push_back(doc.blocks_.size());
        doc.blocks_.push_back(block{std::move(l), {}, {}, std::string::npos});
        continue;
      }
    }
    // This is decided before l is moved, while content still views its text. A line with '[' but
    // no ']' also gets here and is treated like any other line.
    const bool comment = !content.empty() && (content.front() == ';' || content.front() == '#');
    if (doc.blocks_.empty()) {
      doc.preamble_.push_back(std::move(l));
      continue;
    }
    block& b = doc.blocks_.back();
    b.body.push_back(std::move(l));
    if (!comment) index_line(b, b.body.size() - 1);
  }
  return doc;
}

const reference_ini::line* reference_ini::find(std::string_view section, std::string_view key) const {
  const auto s = sections_.find(std::string(section));
  if (s == sections_.end()) return nullptr;
  const std::string k(key);
  // Going from the last block back, a key missing from the later of two same-named sections is
  // still found in the earlier one.
  for (auto b = s->second.rbegin(); b != s->second.rend(); ++b) {
    const block& blk = blocks_[*b];
    const auto hit = blk.keys.find(k);
    if (hit != blk.keys.end()) return &blk.body[hit->second];
  }
  return nullptr;
}

std::optional<std::string_view> reference_ini::raw(std::string_view section, std::string_view key) const {
  const line* l = find(section, key);
  if (!l) return std::nullopt;
  return trim(std::string_view(l->text).substr(l->value_at));
}

std::optional<std::string> reference_ini::get(std::string_view section, std::string_view key) const {
  const auto r = raw(section, key);
  if (!r) return std::nullopt;
  return unquote_ini_value(*r);
}

void reference_ini::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string stored = quote_ini_value(value);
  if (const line* found = find(section, key)) {
    line& l = const_cast<line&>(*found);
    // Everything up to the line's end is replaced, including a note after the old value; the
    // ending is stored apart and survives.
    l.text.replace(l.value_at, std::string::npos, stored);
    return;
  }
  auto s = sections_.find(std::string(section));
  if (s == sections_.end()) {
    // A new section starts on a line of its own.
    // The last line may be a header with an empty body.
    line* last = blocks_.empty() ? (preamble_.empty() ? nullptr : &preamble_.back())
                 : blocks_.back().body.empty() ? &blocks_.back().header
                                               : &blocks_.back().body.back();
    // Without this, the new header would run on from a last line that has no ending.
    if (last && last->eol.empty()) last->eol = eol_;
    s = sections_.emplace(std::string(section), std::vector<std::size_t>{}).first;
    s->second.push_back(blocks_.size());
    std::string header;
    header.reserve(section.size() + 2);
    header.append(1, '[').append(section).append(1, ']');
    blocks_.push_back(block{line{std::move(header), eol_}, {}, {}, std::string::npos});
  }
  // The reference is taken only now because adding a block above may move the blocks in memory.
  block& b = blocks_[s->second.back()];
  // With no keys the new line goes right under the header. With "Total=5" and then a blank line,
  // last_key is 0 and the new key goes in at 1, ahead of the blank.
  const std::size_t at = b.last_key == std::string::npos ? 0 : b.last_key + 1;
  line added{std::string(key) + "=" + stored, eol_};
  if (at == b.body.size() && at > 0 && b.body.back().eol.empty()) b.body.back().eol = eol_;
  if (at == b.body.size() && b.body.empty() && b.header.eol.empty()) b.header.eol = eol_;
  b.body.insert(b.body.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
  // Lines after the insertion point hold no keys, so no index shifts.
  index_line(b, at);
}

std::string reference_ini::serialize() const {
  std::size_t size = 0;
  // Two bytes cover the longest ending, CRLF, so the reserved size is enough for the whole output.
  for (const line& l : preamble_) size += l.text.size() + 2;
  for (const block& b : blocks_) {
    size += b.header.text.size() + 2;
    for (const line& l : b.body) size += l.text.size() + 2;
  }
  std::string out;
  out.reserve(size);
  const auto put = [&out](const line& l) {
    out += l.text;
    out += l.eol;
  };
  for (const line& l : preamble_) put(l);
  for (const block& b : blocks_) {
    put(b.header);
    for (const line& l : b.body) put(l);
  }
  return out;
}

}  // namespace corevia::fuzzing
