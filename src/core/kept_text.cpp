#include "core/kept_text.h"

#include <algorithm>
#include <cstring>

namespace corevia {

kept_text::kept_text(std::string&& text) : text_(std::move(text)), size_(text_.size()) {}

kept_text::kept_text(std::unique_ptr<file_reader> reader)
    : reader_(std::move(reader)), size_(reader_ ? reader_->size() : 0) {}

std::string_view kept_text::bytes(std::size_t begin, std::size_t end) const {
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

char kept_text::byte_at(std::size_t at) const {
  const std::string_view b = bytes(at, at + 1);
  return b.empty() ? '\0' : b.front();
}

std::size_t kept_text::find_forward(std::size_t from, std::size_t to, char c) const {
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

std::size_t kept_text::find_backward(std::size_t low, std::size_t before, char c) const {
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

const std::string& kept_text::whole() const {
  if (!reader_) return text_;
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
  return text_;
}


}  // namespace corevia
