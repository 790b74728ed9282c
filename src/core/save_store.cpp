#include "core/save_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/durable_replace.h"
#include "core/kept_index.h"
#include "core/number_text.h"
#include "core/save_keys.h"

namespace corevia {

namespace {

// A file up to this long is held in memory once written: it is read
// through at launch anyway. A longer one is read where it is looked at.
constexpr std::size_t kHeldUpTo = kept_index::kFromSize;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_case(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

}  // namespace

save_store::save_store(file_system& files, std::filesystem::path folder,
                       std::function<date_time()> now)
    : files_(files), folder_(std::move(folder)), file_(folder_ / kFileName), now_(std::move(now)) {
  // A temporary file left by a crash mid-write is never the save.
  sweep_temps();
  load_side_files();
  // Made in the file before anything reads it.
  if (!pending_.empty()) {
    refresh();
    if (!pending_.empty() && loaded_ && readable_) commit();
  }
}

save_store::access save_store::open() {
  refresh();
  return access(*this);
}

bool save_store::retry() {
  refresh();
  if (!pending_.empty() && loaded_ && readable_) commit();
  return pending_.empty();
}

bool save_store::flush() {
  if (!retry()) keep_aside();
  return pending_.empty();
}

void save_store::refresh() {
  const file_stat seen = files_.identify(file_);
  if (seen.state == file_state::unreadable) {
    // Not proof of anything: keep what was read before, write nothing.
    readable_ = false;
    return;
  }
  const bool was_readable = readable_ && loaded_;
  const bool same = loaded_ && !force_reload_ &&
                    (seen.state == file_state::missing ? !identity_ : identity_ && *identity_ == seen.id);
  if (same) {
    readable_ = true;
  } else if (!reload(seen)) {
    return;
  }
  if (pending_.empty()) return;
  // Kept writes go to the file as soon as it can be read again; after a
  // refused write, not at every read.
  const bool due = !was_readable || (now_ && (!last_retry_ || now_() - *last_retry_ >= kRetryDays));
  if (due) commit();
}

bool save_store::reload(const file_stat& seen) {
  file_open opened = files_.open_reader(file_);
  if (opened.state == file_state::unreadable) {
    readable_ = false;
    return false;
  }
  readable_ = true;
  const bool found = opened.state == file_state::found;
  // Read where it is looked at: a log of years is never taken in whole.
  ini_document fresh = found ? ini_document::over(std::move(opened.reader)) : ini_document{};
  // A short file is taken in whole: finding its sections reads it through
  // anyway, and a save then writes it from memory, as it does once held.
  if (found && fresh.size() <= kHeldUpTo) fresh.original();
  // Where its sections start, as learned before, if the file is that one.
  const bool kept = found && kept_index::adopt(files_, file_, seen.id, fresh);
  kept_index_for_ = kept ? std::optional(std::pair{seen.id, fresh.learned()}) : std::nullopt;
  first_read_.reset();
  if (launch_after_) {
    // The side file's operations were being written when the last run
    // ended: a file that has them must not get them twice.
    const std::string_view whole[] = {fresh.original()};
    if (content_hash(whole) == *launch_after_ && launch_before_ != launch_after_) {
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(launch_ops_));
      if (pending_.empty()) drop_side_files();
    }
    launch_after_.reset();
  }
  // What is kept is made again on the file as it is now.
  record_notes notes;
  for (const save_op& op : pending_) apply_op(op, fresh, notes);
  doc_ = std::move(fresh);
  notes_ = std::move(notes);
  identity_ = found && seen.state == file_state::found ? std::optional(seen.id) : std::nullopt;
  loaded_ = true;
  force_reload_ = false;
  ++generation_;
  return true;
}

std::string save_store::stamp(std::string_view without_clock) const {
  if (!now_) return std::string(without_clock);
  const civil_time t = to_civil(now_());
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

bool save_store::keep_damaged_copy() {
  const std::string& bytes = (first_read_ ? *first_read_ : doc_).original();
  if (bytes.empty()) return true;
  const std::vector<std::string> entries = files_.list(folder_);
  for (const std::string& entry : entries) {
    if (!entry.starts_with(kUnreadablePrefix)) continue;
    const file_read copy = files_.read(folder_ / entry);
    if (copy.state == file_state::found && copy.bytes == bytes) return true;  // kept already
  }
  const std::string name = std::string(kUnreadablePrefix) + stamp("1");
  std::string unique = name;
  for (int n = 2; std::find(entries.begin(), entries.end(), unique) != entries.end(); ++n)
    unique = name + "-" + std::to_string(n);
  return durable_replace(files_, folder_ / unique, bytes);
}

bool save_store::commit() {
  if (now_) last_retry_ = now_();
  if (pending_.empty()) return true;
  const auto refused = [this] {
    last_write_ok_ = false;
    return false;
  };
  // What is on disk is not known: it is not written over.
  if (!loaded_ || !readable_) return refused();
  if (!doc_.intact()) {
    // The file shrank while it was read: what was read is not the file.
    // Read it again at the next access; the writes wait for that.
    identity_.reset();
    force_reload_ = true;
    return refused();
  }
  // Written in place by another program since it was read: the writes are
  // made again on the file as it is now.
  if (!doc_.source_unchanged() && !reload(files_.identify(file_))) return refused();
  if (notes_.replaces_unreadable && !keep_damaged_copy()) return refused();
  // The hash reads the whole text: only where a side file needs it.
  const auto intended = [this] { return content_hash(doc_.pieces()); };
  // A crash between the save and the side file's removal must not make
  // the side file's operations twice.
  if (side_on_disk_) {
    const std::string_view base[] = {doc_.original()};
    if (!write_side_file(intended(), content_hash(base))) return refused();
  }
  // The unchanged runs are copied from the old file to the new one.
  const std::vector<write_part> parts = doc_.parts();
  file_identity made;
  std::optional<std::string> held;
  std::unique_ptr<file_reader> reader;
  std::optional<ini_document> next;
  // The files this store still reads are never written over.
  std::vector<file_identity> in_use;
  for (const ini_document* d : {&doc_, first_read_ ? &*first_read_ : nullptr})
    if (d && d->source()) in_use.push_back(*d->source());
  const replace_extras extras{
      .written = &made,
      .held = &held,
      .hold_up_to = kHeldUpTo,
      .reader = &reader,
      .recycle = true,
      .in_use = in_use,
      .meanwhile =
          [&] {
            // The document over the file written, while its bytes go to
            // the disk.
            if (held) {
              next = doc_.rebased(std::move(*held));
              reader.reset();  // the text is held: no reading it back
            } else if (reader) {
              next = doc_.rebased(std::move(reader));
            }
          },
  };
  // Only this step's own result says whether the file holds the writes.
  if (!durable_replace(files_, file_, parts, extras)) {
    // A step after the rename failed (the folder's fsync): the file holds
    // these operations, only not surely on disk. They stay unsaved, and
    // are not made a second time over the file that has them.
    const file_read back = files_.read(file_);
    const std::string_view whole[] = {back.bytes};
    if (back.state == file_state::found && content_hash(whole) == intended()) {
      const file_stat now = files_.identify(file_);
      if (now.state == file_state::found) identity_ = now.id;
    }
    return refused();
  }
  file_stat now;
  std::unique_ptr<file_reader> written;
  if (next) {
    now = files_.identify(file_);
  } else {
    // The new file, opened again for the document to go over. Its identity
    // is the open file's where the file system tells it: no stat by path,
    // and no other file put in its place between the two.
    file_open opened = files_.open_reader(file_);
    now = {opened.state, {}};
    if (opened.state == file_state::found) {
      const std::optional<file_identity> id = opened.reader ? opened.reader->identity() : std::nullopt;
      now = id ? file_stat{file_state::found, *id} : files_.identify(file_);
    }
    written = std::move(opened.reader);
  }
  // Another writer's file renamed over this one since the rename is not
  // what was written: it is read again, never taken for these bytes.
  const bool ours = now.state == file_state::found && now.id.device == made.device && now.id.inode == made.inode;
  identity_ = ours ? std::optional(now.id) : std::nullopt;
  if (now.state == file_state::unreadable) loaded_ = false;  // read it again next time
  notes_.replaces_unreadable = false;
  pending_.clear();
  last_write_ok_ = true;
  drop_side_files();
  if (!ours) {
    if (now.state == file_state::found) force_reload_ = true;
  } else if (next) {
    move_on(std::move(*next));
  } else {
    rebase(std::move(written));
  }
  return true;
}

void save_store::rebase(std::unique_ptr<file_reader> reader) {
  // Over the new file, knowing where its sections are: the next save copies from it.
  if (!reader) return void(force_reload_ = true);  // read at the next access
  move_on(doc_.rebased(std::move(reader)));
}

void save_store::move_on(ini_document next) {
  if (!first_read_) first_read_ = std::move(doc_);
  doc_ = std::move(next);
  keep_index();
}

void save_store::keep_index() {
  if (!identity_ || !doc_.indexed() || kept_index_for_ == std::pair{*identity_, doc_.learned()}) return;
  kept_index::keep(files_, file_, *identity_, doc_);
  kept_index_for_ = std::pair{*identity_, doc_.learned()};
}

void save_store::remove() {
  // A linked save is the link's target: that is what the user's record is.
  const std::filesystem::path target = files_.resolve(file_);
  files_.remove(target.empty() ? file_ : target);
  remove_stale_temps(files_, file_);
  // Reset everything: what was waiting to be saved goes with the record.
  pending_.clear();
  launch_after_.reset();
  drop_side_files();
  // Without this a power cut soon after a reset could bring the old file back.
  files_.sync_folder(target.empty() ? folder_ : target.parent_path());
  notes_ = {};
  first_read_.reset();
  const file_stat left = files_.identify(file_);
  if (left.state == file_state::missing) {
    doc_ = ini_document{};
    identity_.reset();
    loaded_ = true;
    readable_ = true;
  } else {
    loaded_ = false;  // still there: read again rather than assume it empty
  }
  ++generation_;
}

void save_store::note_unreadable(std::string_view section, std::string_view key) const {
  notes_.unreadable.insert({lower_case(section), lower_case(key)});
}

double save_store::make(save_op op) {
  const double result = apply_op(op, doc_, notes_);
  ++generation_;
  pending_.push_back(std::move(op));
  side_current_ = false;
  return result;
}

double save_store::access::read_real(std::string_view section, std::string_view key,
                                     double fallback) const {
  return corevia::read_real(store_->doc_, section, key, fallback, &store_->notes_);
}

double save_store::access::read_count(std::string_view section, std::string_view key,
                                      double fallback) const {
  return corevia::read_count(store_->doc_, section, key, fallback, &store_->notes_);
}

double save_store::access::day_count() const { return next_day_index(store_->doc_, &store_->notes_); }

std::string save_store::access::read_string(std::string_view section, std::string_view key,
                                            std::string_view fallback) const {
  auto value = store_->doc_.get(section, key);
  return value ? std::move(*value) : std::string(fallback);
}

void save_store::access::write_real(std::string_view section, std::string_view key, double value) {
  write_string(section, key, real_text(value));
}

void save_store::access::write_string(std::string_view section, std::string_view key,
                                      std::string_view value) {
  store_->make(save_op::written(std::string(section), std::string(key), std::string(value)));
  dirty_ = true;
}

double save_store::access::add_to_total(double count) {
  dirty_ = true;
  return store_->make(save_op::added(count));
}

double save_store::access::log_day(std::string_view date, double dailytotal, date_time next_workout) {
  dirty_ = true;
  return store_->make(save_op::day(dailytotal, next_workout, std::string(date)));
}

double save_store::access::place(double code) {
  dirty_ = true;
  return store_->make(save_op::placed(code));
}

double save_store::access::feedback(double trained, double next) {
  dirty_ = true;
  return store_->make(save_op::answered(trained, next));
}

double save_store::access::set_difficulty(int digit) {
  dirty_ = true;
  return store_->make(save_op::digit(save_op::kind::difficulty, digit));
}

double save_store::access::set_level(int digit) {
  dirty_ = true;
  return store_->make(save_op::digit(save_op::kind::level, digit));
}

void save_store::access::close() {
  store_->keep_index();
  if (!dirty_) return;
  dirty_ = false;
  store_->commit();
}

}  // namespace corevia
