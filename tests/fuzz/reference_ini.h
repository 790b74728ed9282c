// The INI reader and writer as the app shipped them before the kept text was
// indexed lazily: case-sensitive names, values as written. The fuzzer holds
// today's writer to the same bytes wherever the two read a file alike.
//
// A line ends with LF, CRLF or a CR alone. Every line of the source is kept as it was (comments, blank lines, odd
// lines, line endings, a byte-order mark); editing a key rewrites its line
// only, and a new key goes after the last key of its section. Where a
// section or a key occurs more than once, the last occurrence counts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corevia::fuzzing {

class reference_ini {
 public:
  reference_ini() = default;
  static reference_ini parse(std::string_view text);

  // The value of a key, unquoted; nullopt when the section or key is missing.
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // The raw text after '=' without quotes removed, for cheap numeric reads.
  std::optional<std::string_view> raw(std::string_view section, std::string_view key) const;

  // Sets a key, creating the section and key when missing. A value that
  // would not read back as it is (surrounding blanks, line breaks, quotes)
  // is written quoted.
  void set(std::string_view section, std::string_view key, std::string_view value);

  std::string serialize() const;
  bool empty() const { return blocks_.empty() && preamble_.empty(); }

 private:
  struct line {
    std::string text;        // without its line ending
    std::string_view eol;    // "\n", "\r\n", "\r" or "" (last line without one)
    std::size_t value_at = std::string::npos;  // where the value starts, for key lines
  };
  struct block {  // one [section] and the lines up to the next one
    line header;
    std::vector<line> body;
    std::unordered_map<std::string, std::size_t> keys;  // key -> body index (last one)
    std::size_t last_key = std::string::npos;           // body index of the last key line
  };

  const line* find(std::string_view section, std::string_view key) const;
  static void index_line(block& b, std::size_t at);

  std::vector<line> preamble_;  // lines before the first section
  std::vector<block> blocks_;
  std::unordered_map<std::string, std::vector<std::size_t>> sections_;  // name -> blocks, in order
  std::string_view eol_ = "\n";  // ending for lines this document adds
};

}  // namespace corevia::fuzzing
