/*
 * Answers requests for byte ranges of one text, from memory when there is no reader and otherwise
 * from windows filled by file reads. The near windows are shared by the forward, backward and
 * line-end lookups and reused by age, while long runs have a window of their own, so they do not
 * push the near ones out. Reads refill these buffers even through const methods, so a view must be
 * used up before the next call. Taking in the whole text drops the reader, and later calls are
 * served from memory.
 */
#include "core/kept_text.h"

#include "core/line_search.h"

#include <algorithm>
#include <cstring>

namespace corevia {

kept_text::kept_text(std::string&& text) : text_(std::move(text)), size_(text_.size()) {}

// `reader_` is declared before `size_`, so it is already set here; a null reader leaves an empty
// text in memory.
kept_text::kept_text(std::unique_ptr<file_reader> reader)
    : reader_(std::move(reader)), size_(reader_ ? reader_->size() : 0) {}

std::string_view kept_text::load(window& w, std::size_t begin, std::size_t end) const {
  w.bytes.resize(end - begin);
  const std::size_t got = reader_->read_at(begin, end - begin, w.bytes.data());
  // A short read keeps what arrived and leaves `size_` alone, so callers must cope with fewer
  // bytes than they asked for.
  if (got < end - begin) {
    intact_ = false;  // it shrank behind the reader's back
    w.bytes.resize(got);
  }
  w.at = begin;
  w.used = ++clock_;
  return w.bytes;
}

kept_text::window& kept_text::oldest() const {
  return *std::min_element(near_.begin(), near_.end(),
                           [](const window& a, const window& b) { return a.used < b.used; });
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
  const std::size_t from = begin - std::min(begin, near_size_ / 2);
  // With 8192-byte windows, a miss at 10000 for one byte loads 5904 to 14096; a longer request
  // stretches the window to its own end.
  const std::size_t to = std::min(size_, std::max(end, begin + near_size_ / 2));
  const std::string_view got = load(oldest(), from, to);
  if (begin - from >= got.size()) return {};
  return got.substr(begin - from, std::min(end - begin, got.size() - (begin - from)));
}

std::string_view kept_text::ending_at(std::size_t end, std::size_t low) const {
  end = std::min(end, size_);
  if (low >= end) return {};
  if (!reader_) {
    // In runs, so a search from the end stops near where it finds.
    const std::size_t from = end - std::min(end - low, std::max<std::size_t>(near_size_, 64 * 1024));
    return std::string_view(text_).substr(from, end - from);
  }
  for (window& w : near_)
    if (end > w.at && end <= w.at + w.bytes.size()) {
      w.used = ++clock_;
      // The view may start well after `low`, at the window's first byte; the caller goes on from
      // there with a smaller `end`.
      const std::size_t from = std::max(w.at, low);
      return std::string_view(w.bytes).substr(from - w.at, end - from);
    }
  const std::size_t from = end - std::min(end - low, near_size_);
  const std::string_view got = load(oldest(), from, end);
  // What a short read returns no longer finishes at `end`, so none of it can be used.
  if (got.size() < end - from) return {};
  return got;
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

std::size_t kept_text::find_line_end(std::size_t from, std::size_t to) const {
  to = std::min(to, size_);
  while (from < to) {
    std::size_t want = std::min(to, from + std::max<std::size_t>(1, near_size_ / 2));
    // A window that holds `from` is looked through first, to its end: a
    // line end in it costs no read.
    if (reader_)
      for (const window& w : near_)
        if (from >= w.at && from < w.at + w.bytes.size()) want = std::min(want, w.at + w.bytes.size());
    const std::string_view part = bytes(from, want);
    if (part.empty()) return to;
    const std::size_t hit = first_line_end(part);
    if (hit != std::string_view::npos) return from + hit;
    from += part.size();
  }
  return to;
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
  // From here a null `reader_` sends every read to `text_`, so it must be filled first.
  reader_.reset();
  std::string().swap(scan_.bytes);
  for (window& w : near_) std::string().swap(w.bytes);
  return text_;
}

}  // namespace corevia
