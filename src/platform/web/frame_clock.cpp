#include "platform/web/frame_clock.h"

#include <cmath>

namespace corevia::web {

void frame_clock::start(double now_ms) {
  start_ms_ = now_ms;
  run_ = 0;
}

long long frame_clock::target(double now_ms) const {
  const double elapsed = now_ms - start_ms_;
  if (!(elapsed > 0)) return 0;
  // Frame k is due at k * 1000 / 30 ms; a hair of tolerance so that a
  // callback landing on the due time to the floating-point error counts.
  return static_cast<long long>(std::floor(elapsed * kFramesPerSecond / 1000.0 + 1e-6));
}

long long frame_clock::due(double now_ms) {
  const long long owed = target(now_ms) - run_;
  if (owed <= 0) return 0;
  if (owed > kMaxBacklogFrames) {
    dropped_ += owed - kMaxBacklogFrames;
    run_ += owed - kMaxBacklogFrames;
    return kMaxBacklogFrames;
  }
  return owed;
}

double frame_clock::lag_seconds(double now_ms) const {
  const double next_due_ms = start_ms_ + static_cast<double>(run_ + 1) * 1000.0 / kFramesPerSecond;
  const double lag = (now_ms - next_due_ms) / 1000.0;
  return lag > 0 ? lag : 0;
}

}  // namespace corevia::web
