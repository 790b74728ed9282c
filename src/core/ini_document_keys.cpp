// The names of a section's keys: read only where a log's highest index is
// looked for, which is rare, so a plain walk over the section's lines.
#include "core/ini_document.h"

#include <algorithm>

#include "core/ini_line.h"

namespace corevia {

std::vector<std::string> ini_document::keys(std::string_view section) const {
  std::vector<std::string> out;
  const std::string name = ini_line::lower_case(section);
  index();
  if (const auto s = sections_.find(name); s != sections_.end())
    for (const std::size_t b : s->second) {
      const std::size_t end = std::min(blocks_[b].end, text_.size());
      for (std::size_t at = blocks_[b].body_begin; at < end;) {
        const std::size_t stop = std::min(line_end(at), end);
        const std::string line(text_.bytes(at, stop));
        if (const auto parsed = ini_line::parse_key_line(line)) out.emplace_back(parsed->key);
        // CR, LF or CRLF ends a line.
        at = stop;
        if (at < end && text_.byte_at(at) == '\r') ++at;
        if (at < end && text_.byte_at(at) == '\n') ++at;
      }
    }
  for (const auto& [added, where] : added_) {
    if (added.first != name) continue;
    const std::string line = line_at(where);
    if (const auto parsed = ini_line::parse_key_line(line)) out.emplace_back(parsed->key);
  }
  return out;
}

}  // namespace corevia
