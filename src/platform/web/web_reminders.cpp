/*
 * Holds the pending reminders in memory and rewrites their whole file after a change. load
 * replaces the list in memory, so it belongs before add and take_due.
 */
#include "platform/web/web_reminders.h"

#include <algorithm>
#include <cmath>

#include "core/durable_replace.h"
#include "core/number_text.h"

namespace corevia::web {

web_reminders::web_reminders(file_system& files, std::filesystem::path folder)
    : files_(files), folder_(std::move(folder)) {}

void web_reminders::load() {
  const file_read f = files_.read(folder_ / kFileName);
  pending_ = f.state == file_state::found ? parse(f.bytes) : std::vector<reminder>{};
}

bool web_reminders::add(reminder r) {
  // A time that is not finite is dropped; true is returned because the file needs no change.
  if (!std::isfinite(r.fire_time)) return true;
  if (std::find(pending_.begin(), pending_.end(), r) != pending_.end()) return true;
  pending_.push_back(std::move(r));
  keep_latest(pending_);
  return save();
}

std::vector<reminder> web_reminders::take_due(date_time now) {
  std::vector<reminder> due;
  const auto is_due = [now](const reminder& r) { return r.fire_time <= now; };
  for (const reminder& r : pending_)
    if (is_due(r)) due.push_back(r);
  // Nothing due means nothing changed, so the file is not rewritten.
  if (due.empty()) return due;
  // Runs after the copies are made, with the same test, so exactly the reminders returned are
  // removed.
  std::erase_if(pending_, is_due);
  // Stable, so reminders with equal times keep their list order.
  std::stable_sort(due.begin(), due.end(),
                   [](const reminder& a, const reminder& b) { return a.fire_time < b.fire_time; });
  save();
  return due;
}

std::string web_reminders::serialise(const std::vector<reminder>& list) { return reminder_text(list); }

std::vector<reminder> web_reminders::parse(std::string_view text) { return reminders_of(text); }

bool web_reminders::save() { return durable_replace(files_, folder_ / kFileName, serialise(pending_)); }

}  // namespace corevia::web
