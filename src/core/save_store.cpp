#include "core/save_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/durable_replace.h"
#include "core/number_text.h"

namespace corevia {

namespace {

constexpr std::string_view kUnsavedPrefix = "savedata.ini.unsaved-";
constexpr double kMaxCount = 2147483647;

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
  remove_stale_temps(files_, file_);
}

save_store::access save_store::open() {
  refresh();
  return access(*this);
}

void save_store::refresh() {
  const file_stat seen = files_.identify(file_);
  if (seen.state == file_state::unreadable) {
    // Not proof of anything: keep what was read before, write nothing.
    readable_ = false;
    return;
  }
  const bool was_readable = readable_;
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
  // Read where it is looked at: a log of years is not taken in whole until
  // something is written.
  ini_document fresh = found ? ini_document::over(std::move(opened.reader)) : ini_document{};
  if (!pending_.empty()) {
    if (pending_unbased_ && !fresh.original().empty()) {
      // Written before this record could ever be read: laid over it, they
      // would replace what they never saw. They are kept beside it instead.
      ini_document aside;
      for (const pending_write& w : pending_) aside.set(w.section, w.key, w.value);
      const std::string name = std::string(kUnsavedPrefix) + stamp(std::to_string(files_.process_id()));
      if (durable_replace(files_, folder_ / name, aside.serialize())) {
        pending_.clear();
        pending_unbased_ = false;
      } else {
        readable_ = false;  // keep them in memory; the record stays untouched
        return false;
      }
    } else {
      // Another writer changed the file meanwhile: the kept writes go on top.
      for (const pending_write& w : pending_) fresh.set(w.section, w.key, w.value);
      pending_unbased_ = false;
    }
  }
  doc_ = std::move(fresh);
  identity_ = found && seen.state == file_state::found ? std::optional(seen.id) : std::nullopt;
  loaded_ = true;
  force_reload_ = false;
  unreadable_.clear();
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
  const std::string& bytes = doc_.original();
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
  if (!loaded_ || !readable_) {
    // What is on disk is not known: it is not written over.
    last_write_ok_ = false;
    return false;
  }
  if (!doc_.intact()) {
    // The file shrank while it was read: what was read is not the file.
    // Read it again at the next access; the writes wait for that.
    identity_.reset();
    loaded_ = true;
    force_reload_ = true;
    last_write_ok_ = false;
    return false;
  }
  if (replaces_unreadable_ && !keep_damaged_copy()) {
    last_write_ok_ = false;
    return false;
  }
  const std::vector<std::string_view> parts = doc_.pieces();
  if (!durable_replace(files_, file_, parts)) {
    last_write_ok_ = false;
    return false;
  }
  const file_stat now = files_.identify(file_);
  identity_ = now.state == file_state::found ? std::optional(now.id) : std::nullopt;
  if (now.state == file_state::unreadable) loaded_ = false;  // read it again next time
  for (const pending_write& w : pending_) unreadable_.erase({lower_case(w.section), lower_case(w.key)});
  pending_.clear();
  replaces_unreadable_ = false;
  last_write_ok_ = true;
  return true;
}

void save_store::remove() {
  // A linked save is the link's target: that is what the user's record is.
  const std::filesystem::path target = files_.resolve(file_);
  files_.remove(target.empty() ? file_ : target);
  remove_stale_temps(files_, file_);
  // Without this a power cut soon after a reset could bring the old file back.
  files_.sync_folder(target.empty() ? folder_ : target.parent_path());
  pending_.clear();
  pending_unbased_ = false;
  replaces_unreadable_ = false;
  unreadable_.clear();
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
  unreadable_.insert({lower_case(section), lower_case(key)});
}

void save_store::record(std::string_view section, std::string_view key, std::string value) {
  doc_.set(section, key, value);
  ++generation_;
  if (!loaded_) pending_unbased_ = true;
  if (unreadable_.contains({lower_case(section), lower_case(key)})) replaces_unreadable_ = true;
  for (pending_write& w : pending_)
    if (w.section == section && w.key == key) {
      w.value = std::move(value);
      return;
    }
  pending_.push_back({std::string(section), std::string(key), std::move(value)});
}

double save_store::access::read_real(std::string_view section, std::string_view key,
                                     double fallback) const {
  const auto text = store_->doc_.number_text(section, key);
  if (!text) return fallback;
  const auto value = parse_real(*text);
  if (!value) {
    store_->note_unreadable(section, key);
    return fallback;
  }
  return *value;
}

double save_store::access::read_count(std::string_view section, std::string_view key,
                                      double fallback) const {
  const auto text = store_->doc_.number_text(section, key);
  if (!text) return fallback;
  const auto value = parse_real(*text);
  if (!value || *value < 0 || *value > kMaxCount || std::floor(*value) != *value) {
    store_->note_unreadable(section, key);
    return fallback;
  }
  return *value;
}

std::string save_store::access::read_string(std::string_view section, std::string_view key,
                                            std::string_view fallback) const {
  auto value = store_->doc_.get(section, key);
  return value ? std::move(*value) : std::string(fallback);
}

void save_store::access::write_real(std::string_view section, std::string_view key, double value) {
  store_->record(section, key, real_text(value));
  dirty_ = true;
}

void save_store::access::write_string(std::string_view section, std::string_view key,
                                      std::string_view value) {
  store_->record(section, key, std::string(value));
  dirty_ = true;
}

void save_store::access::close() {
  if (!dirty_) return;
  dirty_ = false;
  store_->commit();
}

}  // namespace corevia
