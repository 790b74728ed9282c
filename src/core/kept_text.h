// The bytes of an INI file as a document keeps them: in memory, or read
// from the file through a window where they are looked at, until the whole
// text is asked for (an edit writes it all).
#pragma once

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
  char byte_at(std::size_t at) const;  // '\0' where there is none
  // The first `c` in [from, to), else `to`.
  std::size_t find_forward(std::size_t from, std::size_t to, char c) const;
  // The last `c` in [low, before), else npos.
  std::size_t find_backward(std::size_t low, std::size_t before, char c) const;
  // The whole text, read in now if it was not.
  const std::string& whole() const;
  // False when the file shrank while it was being read.
  bool intact() const { return intact_; }
  void set_window(std::size_t bytes) { window_size_ = bytes < 1 ? 1 : bytes; }
  std::size_t window_size() const { return window_size_; }

 private:
  mutable std::string text_;
  mutable std::unique_ptr<file_reader> reader_;  // until the whole text is taken in
  mutable std::size_t size_ = 0;
  mutable bool intact_ = true;
  std::size_t window_size_ = 64 * 1024;
  mutable std::string window_;
  mutable std::size_t window_at_ = 0;
};

}  // namespace corevia
