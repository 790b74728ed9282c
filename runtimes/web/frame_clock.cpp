#include "runtimes/web/frame_clock.h"

#include <cmath>
#include <utility>

namespace corevia::web {

void frame_clock::start(double now_ms) {
  start_ms_ = now_ms;
  index_ = 0;
}

long long frame_clock::due(double now_ms) {
  if (!std::isfinite(now_ms)) return 0;
  if (now_ms < due_ms(index_) - kBackwardsMs) {
    // The clock was set back: the next frame is due a period from now.
    start_ms_ = now_ms - static_cast<double>(index_) * 1000.0 / kFramesPerSecond;
    moved_ = true;
    return 0;
  }
  // Frame k is due at k * 1000 / 30 ms; a call landing on a due time up to
  // rounding counts (milliseconds since 1970 keep about 1e-4 ms).
  const double elapsed = now_ms - start_ms_;
  const auto target = static_cast<long long>(std::floor(elapsed * kFramesPerSecond / 1000.0 + 1e-3));
  const long long owed = target - index_;
  if (owed <= 0) return 0;
  if (owed > kMaxBacklogFrames) {
    dropped_ += owed - kMaxBacklogFrames;
    index_ += owed - kMaxBacklogFrames;
    moved_ = true;
    return kMaxBacklogFrames;
  }
  return owed;
}

bool frame_clock::take_moved() { return std::exchange(moved_, false); }

}  // namespace corevia::web
