#include "core/kept_text.h"

#include <algorithm>
#include <cstring>

namespace corevia {

kept_text::kept_text(std::string&& text) : text_(std::move(text)), size_(text_.size()) {}

kept_text::kept_text(std::unique_ptr<file_reader> reader)
    : reader_(std::move(reader)), size_(reader_ ? reader_->size() : 0) {}

std::string_view kept_text::load(window& w, std::size_t begin, std::size_t end) const {
  w.bytes.resize(end - begin);
  const std::size_t got = reader_->read_at(begin, end - begin, w.bytes.data());
  if (got < end - begin) {
    intact_ = false;  // it shrank behind the reader's back
    w.bytes.resize(got);
  }
  w.at = begin;
  w.used = ++clock_;
  return w.bytes;
}

std::string_view kept_text::bytes(std::size_t begin, std::size_t end) const {
  end = std::min(end, size_);
  if (begin >= end) return {};
  if (!reader_) return std::string_view(text_).substr(begin, end - begin);
  for (window& w : near_)
    if (begin >= w.at && end <= w.at + w.bytes.size()) {
      w.used = ++clock_;
      return std::string_view(w.bytes).substr(begin - w.at, end - begin);
    }
  // A little on either side: the lines around come next, whichever way the
  // reading goes. The window used longest ago makes room.
  window& w = *std::min_element(near_.begin(), near_.end(),
                                [](const window& a, const window& b) { return a.used < b.used; });
  const std::size_t from = begin - std::min(begin, near_size_ / 2);
  const std::size_t to = std::min(size_, std::max(end, begin + near_size_ / 2));
  const std::string_view got = load(w, from, to);
  if (begin - from >= got.size()) return {};
  return got.substr(begin - from, std::min(end - begin, got.size() - (begin - from)));
}

std::string_view kept_text::scan(std::size_t begin, std::size_t end) const {
  end = std::min(end, size_);
  if (begin >= end) return {};
  if (!reader_) return std::string_view(text_).substr(begin, end - begin);
  return load(scan_, begin, end);
}

char kept_text::byte_at(std::size_t at) const {
  const std::string_view b = bytes(at, at + 1);
  return b.empty() ? '\0' : b.front();
}

std::size_t kept_text::find_forward(std::size_t from, std::size_t to, char c) const {
  to = std::min(to, size_);
  while (from < to) {
    const std::string_view part = bytes(from, std::min(to, from + near_size_ / 2));
    if (part.empty()) return to;
    const void* hit = std::memchr(part.data(), c, part.size());
    if (hit) return from + static_cast<std::size_t>(static_cast<const char*>(hit) - part.data());
    from += part.size();
  }
  return to;
}

std::size_t kept_text::find_backward(std::size_t low, std::size_t before, char c) const {
  before = std::min(before, size_);
  while (before > low) {
    const std::size_t from = before - std::min(before - low, near_size_ / 2);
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
  std::string().swap(scan_.bytes);
  for (window& w : near_) std::string().swap(w.bytes);
  return text_;
}

}  // namespace corevia
