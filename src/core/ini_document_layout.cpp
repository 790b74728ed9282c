// How an ini_document is written: its parts, and what the written file's
// index is without reading it again.
#include <algorithm>
#include <charconv>

#include "core/ini_document.h"
#include "core/ini_line.h"
#include "core/line_search.h"

namespace corevia {

using namespace ini_line;

namespace {

bool ends_line(char c) { return c == '\n' || c == '\r'; }

// Whether a line this document adds would read as a section header.
bool reads_as_header(std::string_view line) {
  // Blanks are trimmed first because note_line also skips them before it looks for '['.
  line = trim(line);
  return !line.empty() && line.front() == '[' && header_name(line).has_value();
}

}  // namespace

ini_document::layout ini_document::lay_out() const {
  layout out;
  const std::size_t size = text_.size();
  // The size test comes first so that byte_at is not asked for a byte before offset 0; an empty
  // text counts as ended.
  const bool open_end = size > 0 && !ends_line(text_.byte_at(size - 1));
  const auto keep = [&](std::size_t from, std::size_t to) {
    if (to <= from) return;
    // emplace leaves an existing entry alone, so the first part laid at an old offset wins: lines
    // inserted at offset 4 keep starts[4], although the old byte 4 now follows them.
    out.starts.emplace(from, out.size);
    out.kept.push_back({from, out.size, to - from});
    if (file_reader* r = text_.reader()) out.parts.push_back({{}, r, from, to - from});
    else out.parts.push_back({std::string_view(text_.whole()).substr(from, to - from)});
    out.size += to - from;
  };
  const auto add = [&](std::string_view bytes) {
    out.parts.push_back({bytes});
    out.size += bytes.size();
  };
  std::size_t at = 0;
  auto r = replaced_.begin();
  auto i = inserted_.begin();
  // Merges the two maps by old offset. Kept runs therefore come out in ascending order, which the
  // binary search in rebased_onto relies on.
  while (r != replaced_.end() || i != inserted_.end()) {
    // Lines added at an offset go before a replaced line starting there.
    if (i != inserted_.end() && (r == replaced_.end() || i->first <= r->first)) {
      keep(at, i->first);
      at = i->first;
      // A line added after a last line without an ending gives it one.
      if (at == size && open_end) add(eol_);
      // Noted after any ending just added: for "[A]" without one and a key inserted at 3,
      // starts[3] is 4 with an LF, the first byte of the new line.
      out.starts.emplace(at, out.size);
      for (const added_line& l : i->second) {
        out.headers_added = out.headers_added || reads_as_header(l.text);
        add(l.text);
        add(eol_);
      }
      ++i;
    } else {
      keep(at, r->first);
      out.starts.emplace(r->first, out.size);
      out.headers_added = out.headers_added || reads_as_header(r->second);
      add(r->second);
      // Resumes at the end of the old content, not at the next line, so the line's own ending goes
      // out with the next kept run.
      at = line_end(r->first);
      ++r;
    }
  }
  keep(at, size);
  if (!appended_.empty()) {
    // A new section starts on a line of its own.
    const bool ends_open = inserted_.empty() || inserted_.rbegin()->first != size ? open_end : false;
    // An insertion at the end of the text has already closed the open last line; a second ending
    // here would put a blank line before the header.
    if (ends_open) add(eol_);
    for (const added_block& b : appended_) {
      out.appended_at.push_back(out.size);
      add(b.header);
      add(eol_);
      for (const added_line& l : b.lines) {
        out.headers_added = out.headers_added || reads_as_header(l.text);
        add(l.text);
        add(eol_);
      }
    }
  }
  return out;
}

// Views of changed lines point into this document's edit maps, so they outlive the layout but not
// a later change to the document.
std::vector<write_part> ini_document::parts() const { return lay_out().parts; }

std::vector<std::string_view> ini_document::pieces() const {
  // Has to come before lay_out: a run described by reader and offset has an empty byte view and
  // would drop out of the result.
  text_.whole();
  std::vector<std::string_view> out;
  for (const write_part& p : lay_out().parts) out.push_back(p.bytes);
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

ini_document ini_document::rebased(std::unique_ptr<file_reader> reader) const {
  return rebased_onto(kept_text(std::move(reader)));
}

ini_document ini_document::rebased(std::string&& text) const { return rebased_onto(kept_text(std::move(text))); }

// Moves the known section offsets through the layout instead of scanning the new text. The results
// are built in locals, so an early return hands back a document without an index, which index()
// fills on the first lookup.
ini_document ini_document::rebased_onto(kept_text text) const {
  ini_document doc(std::move(text));
  if (!indexed_) return doc;  // nothing learned: it finds its sections when read
  const layout l = lay_out();
  // An added line that reads as a header would start a section that blocks_ does not list, so the
  // moved index would be wrong.
  if (l.size != doc.text_.size() || l.headers_added) return doc;
  // Where an old offset went: a header is in a kept run; the start of a
  // body is where the first part at it went.
  const auto moved = [&](std::size_t old, bool first_part) -> std::optional<std::size_t> {
    if (first_part)
      if (const auto s = l.starts.find(old); s != l.starts.end()) return s->second;
    // Finds the last run starting at or before the offset. With a run from 10 moved to 14, old
    // offset 12 becomes 16.
    const auto k = std::upper_bound(l.kept.begin(), l.kept.end(), old,
                                    [](std::size_t o, const layout::kept_run& r) { return o < r.old_at; });
    if (k != l.kept.begin() && old < std::prev(k)->old_at + std::prev(k)->count)
      return std::prev(k)->new_at + (old - std::prev(k)->old_at);
    // A body at the end of the old text, with nothing inserted there, is empty and ends where the
    // first added section begins.
    if (old == text_.size()) return l.appended_at.empty() ? l.size : l.appended_at.front();
    return std::nullopt;
  };
  std::vector<block> blocks;
  for (const block& b : blocks_) {
    // Headers go by kept runs, bodies by first parts. In "[A]\na=1\n[B]\n", inserting "b=2\n" at 8
    // moves the header of B to 12, while starts[8] stays 8, the inserted line.
    const auto header = moved(b.header_begin, false);
    const auto body = moved(b.body_begin, true);
    if (!header || !body) return doc;
    if (!blocks.empty()) blocks.back().end = *header;
    // What was learned of its keys holds with the keys added to it.
    long long top = b.top;
    // Both bounds are inclusive: a key inserted at b.end still belongs to this section, as the
    // next one takes keys from its own body on. A top of 41 becomes 42 when key 42 was added; an
    // unknown top (-2) stays unknown.
    if (top >= -1)
      for (auto i = inserted_.lower_bound(b.body_begin); i != inserted_.end() && i->first <= b.end; ++i)
        for (const added_line& a : i->second)
          if (const auto parsed = parse_key_line(a.text)) top = std::max(top, whole_key(parsed->key));
    blocks.push_back({*header, *body, l.size, top});
  }
  for (std::size_t a = 0; a < appended_.size(); ++a) {
    const std::size_t header = l.appended_at[a];
    if (!blocks.empty()) blocks.back().end = header;
    long long top = -1;
    for (const added_line& line : appended_[a].lines)
      if (const auto parsed = parse_key_line(line.text)) top = std::max(top, whole_key(parsed->key));
    // The top is fully known here, since the section consists of added lines alone. "[Log]" at 50
    // with an LF has its body at 56.
    blocks.push_back({header, header + appended_[a].header.size() + eol_.size(), l.size, top});
  }
  std::vector<std::string> names(blocks_.size());
  for (const auto& [name, list] : sections_)
    for (std::size_t b : list) names[b] = name;
  for (const added_block& b : appended_) {
    const auto read = header_name(b.header);
    if (!read || lower_case(*read) != b.name) return doc;  // it reads as another section
    names.push_back(b.name);
  }
  // Ascending order matters: find() walks the list from the back and set() takes its last entry,
  // so the last occurrence counts.
  for (std::size_t n = 0; n < blocks.size(); ++n) doc.sections_[names[n]].push_back(n);
  doc.blocks_ = std::move(blocks);
  doc.indexed_ = true;
  return doc;
}

std::string ini_document::index_text() const {
  if (!indexed_) return {};
  std::string out;
  std::vector<const std::string*> name_of(blocks_.size());
  for (const auto& [name, list] : sections_)
    for (std::size_t b : list) name_of[b] = &name;
  // One line per section: header, body, top, name. The name comes last because it may hold blanks;
  // the end is left out, as adopt_index derives it from the next header or the size.
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    out.append(std::to_string(blocks_[b].header_begin)).append(1, ' ');
    out.append(std::to_string(blocks_[b].body_begin)).append(1, ' ');
    out.append(std::to_string(blocks_[b].top)).append(1, ' ');
    out.append(name_of[b] ? *name_of[b] : std::string()).append(1, '\n');
  }
  // The lone line break tells a file known to have no sections from an index not yet made, which
  // is empty.
  return out.empty() ? std::string("\n") : out;  // a file without sections
}

bool ini_document::adopt_index(std::string_view text) {
  std::vector<block> blocks;
  std::unordered_map<std::string, std::vector<std::size_t>> sections;
  const std::size_t size = text_.size();
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // A last line without its break means the text was cut short.
    if (nl == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl + 1);
    if (line.empty()) continue;
    std::size_t header = 0, body = 0;
    const char* p = line.data();
    const char* end = line.data() + line.size();
    auto r = std::from_chars(p, end, header);
    if (r.ec != std::errc{} || r.ptr == end || *r.ptr != ' ') return false;
    r = std::from_chars(r.ptr + 1, end, body);
    if (r.ec != std::errc{} || r.ptr == end || *r.ptr != ' ') return false;
    long long top = -2;
    r = std::from_chars(r.ptr + 1, end, top);
    if (r.ec != std::errc{} || r.ptr == end || *r.ptr != ' ' || top < -2) return false;
    const std::string name(r.ptr + 1, end);
    const std::size_t last = blocks.empty() ? 0 : blocks.back().body_begin;
    // A header may start right at the previous body, which is then empty, but not before it.
    if (body <= header || body > size || (!blocks.empty() && header < last)) return false;
    // The header is where the index says, a line of its own, by that name.
    if (header > 0 && !ends_line(text_.byte_at(header - 1))) return false;
    const std::size_t content_end = line_end(header);
    if (content_end > body || line_after(content_end) != body) return false;
    const std::string content(text_.bytes(header, content_end));
    std::string_view c = content;
    if (header == 0 && c.starts_with(kBom)) c.remove_prefix(kBom.size());
    const std::string_view trimmed = trim(c);
    const auto read_name = trimmed.starts_with('[') ? header_name(trimmed) : std::nullopt;
    if (!read_name || lower_case(*read_name) != name) return false;
    if (!blocks.empty()) blocks.back().end = header;
    sections[name].push_back(blocks.size());
    blocks.push_back({header, body, size, top});
  }
  // Checked after the reads above, since bytes from a file that shrank prove nothing. The members
  // change only past this point.
  if (!text_.intact()) return false;
  blocks_ = std::move(blocks);
  sections_ = std::move(sections);
  indexed_ = true;
  learned_ = 0;  // nothing more than what is kept
  return true;
}

}  // namespace corevia
