#include "runtimes/desktop/sdl/frame_pacer.h"

#include <algorithm>

namespace corevia::sdl {

frame_pacer::frame_pacer(std::uint64_t ticks_per_second, int fps, int max_burst)
    : tps_(std::max<std::uint64_t>(ticks_per_second, 1)),
      fps_(std::max(fps, 1)),
      max_burst_(std::max(max_burst, 1)) {}

void frame_pacer::start(std::uint64_t now) {
  base_ = now;
  k_ = 0;
}

std::uint64_t frame_pacer::due(std::uint64_t k) const {
  return base_ + k * tps_ / static_cast<std::uint64_t>(fps_);
}

std::uint64_t frame_pacer::next_due() const { return due(k_); }

std::uint64_t frame_pacer::take_still(std::uint64_t now, std::uint64_t limit) {
  if (limit == 0 || now < due(k_)) return 0;
  // Frame j is due by `now` when floor(j * tps / fps) <= now - base_,
  // that is when j * tps < (now - base_ + 1) * fps.
  const std::uint64_t last = ((now - base_ + 1) * static_cast<std::uint64_t>(fps_) - 1) / tps_;
  const std::uint64_t n = std::min(last + 1 - k_, limit);
  k_ += n;
  const std::uint64_t seconds = k_ / static_cast<std::uint64_t>(fps_);
  base_ += seconds * tps_;
  k_ -= seconds * static_cast<std::uint64_t>(fps_);
  taken_ += n;
  return n;
}

int frame_pacer::take_due(std::uint64_t now) {
  int n = 0;
  while (n < max_burst_ && due(k_) <= now) {
    ++k_;
    ++n;
    if (k_ >= static_cast<std::uint64_t>(fps_)) {
      base_ += tps_;
      k_ -= static_cast<std::uint64_t>(fps_);
    }
  }
  taken_ += static_cast<std::uint64_t>(n);
  if (n == max_burst_ && due(k_) <= now) {
    // Still behind after a full burst: drop the backlog, next frame one
    // period from now.
    base_ = now;
    k_ = 1;
    ++resyncs_;
  }
  return n;
}

}  // namespace corevia::sdl
