/*
 * Times the retries that carry kept writes to the page's store. A good answer and the timer both
 * run the store's retry while it keeps writes; hold() measures separately how long a flush has
 * kept the frames waiting. Both clocks use -1 for not started.
 */
#include "runtimes/web/save_keeper.h"

#include <algorithm>
#include <utility>

namespace corevia::web {

save_keeper::save_keeper(web_file_system& files, std::function<bool()> retry, std::function<bool()> waiting,
                         std::function<bool()> last)
    : files_(files), retry_(std::move(retry)), waiting_(std::move(waiting)), last_(std::move(last)) {}

bool save_keeper::pending() const { return files_.flushing() || files_.unsaved() > 0 || waiting_(); }

void save_keeper::reset() {
  files_.storage_reset();
  hold_since_ = -1;
}

void save_keeper::flushed(long long ticket, bool stored) {
  // This may itself send a new flush for bytes that changed meanwhile, so flushing() is asked only
  // after it.
  files_.flushed(ticket, stored);
  if (!stored) return;
  // The bytes are in: the store's own step now succeeds without a transaction.
  if (!files_.flushing() && waiting_()) retry_();
  if (!pending()) {
    gap_ = kFirstRetryMs;
    next_try_ = -1;
  }
}

void save_keeper::tick(double now_ms) {
  if (!files_.available() || files_.reopening() || files_.flushing() || !pending()) {
    if (!pending()) gap_ = kFirstRetryMs, next_try_ = -1;
    return;
  }
  // The first tick only sets the time. Waiting since 0 ms, tries fall due at 1000, 3000, 7000 and
  // 15000, then 15000 apart.
  if (next_try_ < 0) next_try_ = now_ms + gap_;
  if (now_ms < next_try_) return;
  gap_ = std::min(gap_ * 2, kLastRetryMs);
  next_try_ = now_ms + gap_;
  if (waiting_()) retry_();
  files_.flush();
}

void save_keeper::last_try() {
  if (!files_.available()) return;
  last_();
  files_.flush();
}

bool save_keeper::hold(double now_ms) {
  if (!files_.flushing() && !files_.reopening()) {
    hold_since_ = -1;
    return false;
  }
  if (hold_since_ < 0) hold_since_ = now_ms;
  // Past the limit the start time stays set, so the same wait cannot hold the frames a second
  // time.
  return now_ms - hold_since_ < kHoldMs;
}

}  // namespace corevia::web
