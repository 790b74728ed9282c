// The save store's side files: the launch sweep of temporary files, and
// savedata.ini.pending (with an earlier version's savedata.ini.unsaved-*),
// taken in at launch, written when the app ends with writes unsaved, and
// removed once what they hold is in the save file.
#include "core/save_store.h"

#include <algorithm>

#include "core/durable_replace.h"

namespace corevia {

namespace {

// The files the app writes in its folder, each replaced through a
// temporary NAME.tmp-PID beside it.
bool app_file(std::string_view name) {
  return name.starts_with(save_store::kFileName) || name == "reminders.txt" || name == "renderer.txt";
}

}  // namespace

void save_store::sweep_temps() {
  // One of the save's becomes this process's spare, to be written over.
  remove_stale_temps(files_, file_, true);
  const long self = files_.process_id();
  for (const std::string& entry : files_.list(folder_)) {
    const std::size_t mark = entry.rfind(".tmp");
    if (mark == std::string::npos || mark == 0) continue;
    const std::string base = entry.substr(0, mark);
    long owner = 0;
    if (base == kFileName || !app_file(base) || !is_temp_of(entry, base, &owner)) continue;
    // At launch this process owns no temporary file yet.
    if (owner == 0 || owner == self || !files_.process_alive(owner)) files_.remove(folder_ / entry);
  }
}

void save_store::load_side_files() {
  const file_read pending = files_.read(folder_ / kPendingName);
  side_file side;
  if (pending.state == file_state::found) {
    side = parse_side_file(pending.bytes);
    // Lines it does not understand (a later version's?) are not lost when
    // the side file is rewritten or removed: a copy keeps them.
    if (!side.complete)
      durable_replace(files_, folder_ / (std::string(kPendingName) + ".unread-" + stamp("1")), pending.bytes);
    side_on_disk_ = true;
    side_sources_ = side.sources;
    launch_after_ = side.after;
    launch_before_ = side.before;
  }
  // An earlier version kept writes made over defaults here; nothing read them.
  std::vector<std::string> older;
  for (const std::string& entry : files_.list(folder_))
    if (entry.starts_with(kUnsavedPrefix) && entry.find(".tmp") == std::string::npos &&
        std::find(side.sources.begin(), side.sources.end(), entry) == side.sources.end())
      older.push_back(entry);
  std::sort(older.begin(), older.end());
  std::vector<save_op> older_ops;
  for (const std::string& entry : older) {
    const file_read r = files_.read(folder_ / entry);
    if (r.state != file_state::found) continue;
    const auto ops = ops_from_unsaved(r.bytes);
    if (!ops) continue;  // not one of them: left alone
    older_ops.insert(older_ops.end(), ops->begin(), ops->end());
    side_sources_.push_back(entry);
    side_current_ = false;
  }
  // The side file's own first: its "after" speaks of them alone.
  pending_ = std::move(side.ops);
  launch_ops_ = pending_.size();
  pending_.insert(pending_.end(), older_ops.begin(), older_ops.end());
}

bool save_store::write_side_file(std::optional<std::uint64_t> after, std::optional<std::uint64_t> before) {
  side_file side;
  side.ops = pending_;
  side.after = after;
  side.before = before;
  side.sources = side_sources_;
  if (!durable_replace(files_, folder_ / kPendingName, side_file_text(side))) return false;
  side_on_disk_ = true;
  side_current_ = true;
  // Now held by the side file: the older ones go.
  for (const std::string& s : side_sources_) files_.remove(folder_ / s);
  if (!side_sources_.empty()) files_.sync_folder(folder_);
  side_sources_.clear();
  return true;
}

void save_store::keep_aside() {
  if (pending_.empty() || (side_on_disk_ && side_current_)) return;
  write_side_file(std::nullopt);
}

void save_store::drop_side_files() {
  if (side_on_disk_) files_.remove(folder_ / kPendingName);
  for (const std::string& s : side_sources_) files_.remove(folder_ / s);
  if (side_on_disk_ || !side_sources_.empty()) files_.sync_folder(folder_);
  side_on_disk_ = false;
  side_current_ = true;
  side_sources_.clear();
}

}  // namespace corevia
