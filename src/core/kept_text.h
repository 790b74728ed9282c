// The bytes of an INI file as a document keeps them: in memory, or read
// from the file where they are looked at, until the whole text is asked for.
// Reading from a file goes through a few small windows near what was looked
// at last, and one larger one for reading through the file from start to end.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/file_system.h"

namespace corevia {

class kept_text {
 public:
  kept_text() = default;
  explicit kept_text(std::string&& text);
  explicit kept_text(std::unique_ptr<file_reader> reader);

  std::size_t size() const { return size_; }
  // The bytes from `begin` to `end`, fewer only if the file shrank; the
  // view stays valid until the next read.
  std::string_view bytes(std::size_t begin, std::size_t end) const;
  // The same, for reading through the file in long runs.
  std::string_view scan(std::size_t begin, std::size_t end) const;
  // Bytes that end at `end` and start at `low` or after, as many as a
  // window holds (at least one); empty only when the file shrank. For
  // reading backwards.
  std::string_view ending_at(std::size_t end, std::size_t low) const;
  char byte_at(std::size_t at) const;  // '\0' where there is none
  // The first line-ending byte ('\n' or '\r') in [from, to), else `to`.
  std::size_t find_line_end(std::size_t from, std::size_t to) const;
  // The whole text, read in now if it was not.
  const std::string& whole() const;
  // Whether the bytes are still read from the file (none taken in whole).
  bool from_file() const { return reader_ != nullptr; }
  file_reader* reader() const { return reader_.get(); }
  // False when the file shrank while it was being read.
  bool intact() const { return intact_; }
  // Notes that the file is no longer what was read.
  void spoil() const { intact_ = false; }

  // Window sizes (tests make them small): the long run, and the near ones.
  void set_window(std::size_t bytes) {
    scan_size_ = bytes < 1 ? 1 : bytes;
    near_size_ = bytes < 2 ? 2 : bytes;
  }
  std::size_t scan_size() const { return scan_size_; }

 private:
  struct window {
    std::string bytes;
    std::size_t at = 0;
    unsigned long long used = 0;
  };
  std::string_view load(window& w, std::size_t begin, std::size_t end) const;
  window& oldest() const;

  mutable std::string text_;
  mutable std::unique_ptr<file_reader> reader_;  // until the whole text is taken in
  mutable std::size_t size_ = 0;
  mutable bool intact_ = true;
  std::size_t scan_size_ = 64 * 1024;
  std::size_t near_size_ = 8 * 1024;
  mutable window scan_;
  mutable std::array<window, 4> near_;
  mutable unsigned long long clock_ = 0;
};

}  // namespace corevia
