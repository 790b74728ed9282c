// Searches of an INI text's bytes: for line ends (LF, CRLF or CR alone) and
// for the lines of a key, with the C library's byte searches rather than a
// walk through the lines, so a lookup costs what a scan of its bytes costs.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace corevia {

// The first line-ending byte ('\n' or '\r') of `text` at or after `from`,
// and the last one before `before`; npos when there is none.
std::size_t first_line_end(std::string_view text, std::size_t from = 0);
std::size_t last_line_end(std::string_view text, std::size_t before);

// The first `needle` in `text` at or after `from`, else npos.
std::size_t find_run(std::string_view text, std::size_t from, std::string_view needle);

// The key lines of one key in a run of whole lines, found by a part of the
// key that has no letters (as it is spelled, whatever the case), else by
// its first letter in either case. The key must be one a line can have.
class key_search {
 public:
  explicit key_search(std::string_view key);
  // The start of the last line of `lines` from `first` on whose key this
  // is, measured in `lines`.
  std::optional<std::size_t> last_in(std::string_view lines, std::size_t first) const;

 private:
  std::string_view key_, needle_;
  std::size_t offset_ = 0;
  char lower_[1] = {}, upper_[1] = {};
};

}  // namespace corevia
