// The bytes of an INI file as a document keeps them: in memory, or read
// from the file where they are looked at, until the whole text is asked for
// (an edit writes it all). Reading from a file goes through a few small
// windows near what was looked at last, and one larger one for reading
// through the file from start to end.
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
  char byte_at(std::size_t at) const;  // '\0' where there is none
  // The first `c` in [from, to), else `to`.
  std::size_t find_forward(std::size_t from, std::size_t to, char c) const;
  // The last `c` in [low, before), else npos.
  std::size_t find_backward(std::size_t low, std::size_t before, char c) const;
  // The whole text, read in now if it was not.
  const std::string& whole() const;
  // False when the file shrank while it was being read.
  bool intact() const { return intact_; }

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
