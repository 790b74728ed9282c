/*
 * Holds the pending reminders in memory and rewrites the whole file after a change. load() must
 * come first: without it, the first save would replace the file with a list that lacks its
 * entries. add() and remove() change the list before saving, so after a failed save memory is
 * ahead of the file.
 */
#include "runtimes/common/reminder_book.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>

#include "core/durable_replace.h"

namespace corevia {

namespace {

bool earlier(const reminder& a, const reminder& b) { return a.fire_time < b.fire_time; }

}  // namespace

reminder_book::reminder_book(file_system& files, std::filesystem::path folder)
    : files_(files), folder_(std::move(folder)) {}

void reminder_book::load() {
  const file_read text = files_.read(folder_ / kFileName);
  // There but unreadable (a FIFO, a folder, no permission): not ours to
  // replace.
  refused_ = text.state == file_state::unreadable;
  pending_ = text.state == file_state::found ? parse(text.bytes) : std::vector<reminder>{};
}

bool reminder_book::add(reminder r) {
  // A NaN time would break the ordering the sorts rely on, so a non-finite one is dropped; true,
  // as there is nothing to save.
  if (!std::isfinite(r.fire_time)) return true;
  if (std::find(pending_.begin(), pending_.end(), r) != pending_.end()) return true;
  pending_.push_back(std::move(r));
  // Past the cap the earliest fire time goes, which may be the reminder just added.
  keep_latest(pending_);
  return save();
}

std::vector<reminder> reminder_book::due(date_time now) const {
  std::vector<reminder> list;
  for (const reminder& r : pending_)
    if (r.fire_time <= now) list.push_back(r);
  // Stable, so reminders with equal times stay in book order.
  std::stable_sort(list.begin(), list.end(), earlier);
  return list;
}

bool reminder_book::remove(const std::vector<reminder>& delivered) {
  bool changed = false;
  for (const reminder& d : delivered) {
    // Matched by value, so one no longer in the book is skipped.
    const auto it = std::find(pending_.begin(), pending_.end(), d);
    if (it == pending_.end()) continue;
    pending_.erase(it);
    changed = true;
  }
  return !changed || save();
}

std::vector<reminder> reminder_book::take_due(date_time now) {
  std::vector<reminder> list = due(now);
  remove(list);
  return list;
}

std::optional<date_time> reminder_book::next_fire_time() const {
  if (pending_.empty()) return std::nullopt;
  return std::min_element(pending_.begin(), pending_.end(), earlier)->fire_time;
}

std::string reminder_book::serialise(const std::vector<reminder>& list) { return reminder_text(list); }

std::vector<reminder> reminder_book::parse(std::string_view text) { return reminders_of(text); }

bool reminder_book::save() {
  if (refused_) return false;
  return durable_replace(files_, folder_ / kFileName, serialise(pending_));
}

}  // namespace corevia
