/*
 * Passes file calls on to the real file system while keeping enough notes to undo them. The file
 * operations first go through begin(), which numbers the call and decides whether it fails or the
 * power goes. Those let through update two records: data_, how much of a file's contents has been
 * synced, and folder_, a journal of names created, renamed, removed or exchanged. sync() and
 * sync_folder() settle these records, and power_off() uses what is left to put the disk into the
 * state the chosen loss model allows. The model must therefore be set before the cut happens.
 */
#include "fault_file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>

namespace corevia::testing {

namespace {

// No value means the file could not be opened, which keeps a missing file distinct from an empty
// one when a change is undone.
std::optional<std::string> bytes_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_bytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Both names must exist. The swap is its own inverse, so power_off() undoes an exchange with the
// same call.
bool swap_names(const std::filesystem::path& a, const std::filesystem::path& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

std::string_view call_name(fs_call what) {
  switch (what) {
    case fs_call::read: return "read";
    case fs_call::identify: return "identify";
    case fs_call::resolve: return "resolve";
    case fs_call::open_new: return "open_new";
    case fs_call::write: return "write";
    case fs_call::sync: return "sync";
    case fs_call::close: return "close";
    case fs_call::rename: return "rename";
    case fs_call::sync_folder: return "sync_folder";
    case fs_call::remove: return "remove";
    case fs_call::make_folder: return "make_folder";
    case fs_call::list: return "list";
  }
  // Reached only by a value that matches no enumerator.
  return "?";
}

// Lost power comes first, then a fault set for this number, then one set for the kind. Callers
// other than write() only test for a value, so short_write makes them fail just as fail does.
std::optional<fault> fault_file_system::begin(fs_call what, std::size_t bytes) {
  // Taken before the record is added, so the first call is number 0.
  const std::size_t n = calls_.size();
  calls_.push_back({what, bytes});
  // A write cut inside is finished by write() itself, after its prefix.
  if (cut_ && *cut_ == n && what != fs_call::write) power_off();
  if (dead_) return fault::fail;
  if (const auto hit = numbered_.find(n); hit != numbered_.end()) return hit->second;
  if (const auto hit = by_kind_.find(what); hit != by_kind_.end() && hit->second.count != 0) {
    // A count of 2 goes to 1 and then 0, and the third call passes. A negative count is never
    // lowered, so it does not run out.
    if (hit->second.count > 0) --hit->second.count;
    return hit->second.how;
  }
  return std::nullopt;
}

void fault_file_system::power_off() {
  if (dead_) return;
  dead_ = true;
  // Closing does not discard written bytes, so the loss has to be made by hand below.
  for (const auto& [handle, path] : handles_) ::close(handle);
  handles_.clear();
  if (loss_ == power_loss::nothing_done) return;
  // Must run before the names are undone, since data_ is keyed by the current names. With 100
  // bytes synced and 40 more appended, the file is cut back to 100; a file shrunk since its sync
  // is extended with zero bytes.
  for (const auto& [path, d] : data_)
    if (d.dirty && std::filesystem::exists(path)) std::filesystem::resize_file(path, d.synced);
  if (loss_ != power_loss::unsynced_changes) return;
  // Newest first, because later changes build on earlier ones. For a file created as A and renamed
  // over B, the rename is undone first, which restores B, and then A is removed.
  for (auto c = folder_.rbegin(); c != folder_.rend(); ++c) {
    std::error_code ec;
    switch (c->what) {
      case folder_change::created: std::filesystem::remove(c->a, ec); break;
      case folder_change::renamed:
        std::filesystem::rename(c->b, c->a, ec);
        // Only after the rename back; written earlier, the old contents would be moved away with
        // the file.
        if (c->prior) put_bytes(c->b, *c->prior);
        break;
      case folder_change::removed:
        if (c->prior) put_bytes(c->a, *c->prior);
        break;
      case folder_change::exchanged: swap_names(c->a, c->b); break;
    }
  }
}

// A failed read or stat is an I/O error, not a missing file.
file_read fault_file_system::read(const std::filesystem::path& path) {
  if (begin(fs_call::read)) return {file_state::unreadable, {}};
  return real_.read(path);
}

file_stat fault_file_system::identify(const std::filesystem::path& path) {
  if (begin(fs_call::identify)) return {file_state::unreadable, {}};
  return real_.identify(path);
}

std::filesystem::path fault_file_system::resolve(const std::filesystem::path& path) {
  if (begin(fs_call::resolve)) return {};
  return real_.resolve(path);
}

std::vector<std::string> fault_file_system::list(const std::filesystem::path& folder) {
  // A failure looks the same to the caller as an empty folder.
  if (begin(fs_call::list)) return {};
  return real_.list(folder);
}

int fault_file_system::open_new(const std::filesystem::path& path) {
  if (begin(fs_call::open_new)) return -1;
  // Checked before the open, which may create the file. Otherwise undoing could delete a file that
  // was already there.
  const bool existed = std::filesystem::exists(path);
  const int handle = real_.open_new(path);
  if (handle < 0) return handle;
  handles_[handle] = path;
  // Nothing is synced yet, so a write without a sync is cut back to 0 bytes.
  data_[path] = {};
  if (!existed) folder_.push_back({folder_change::created, path, {}, std::nullopt});
  return handle;
}

int fault_file_system::open_truncating(const std::filesystem::path& path) {
  if (begin(fs_call::open_new)) return -1;
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (handle < 0) return handle;
  handles_[handle] = path;
  // The old contents are gone at once and no copy is kept, so power lost after an unsynced write
  // leaves an empty file.
  data_[path] = {};
  return handle;
}

bool fault_file_system::write(int handle, std::string_view bytes) {
  // The number begin() is about to give this call, needed to recognise the cut below.
  const std::size_t n = calls_.size();
  const auto f = begin(fs_call::write, bytes.size());
  const auto open = handles_.find(handle);
  const auto put = [&](std::string_view part) {
    if (open == handles_.end()) return false;
    // Set before the real write, so one that fails partway still counts as unsynced.
    data_[open->second].dirty = true;
    return real_.write(handle, part);
  };
  if (cut_ && *cut_ == n) {
    // The prefix goes down before the power does, so the loss model applies to it too. A prefix
    // longer than the data is clamped by substr.
    put(bytes.substr(0, cut_prefix_));
    power_off();
    return false;
  }
  if (f == fault::short_write) {
    // Rounds down: of 7 bytes, 3 are written.
    put(bytes.substr(0, bytes.size() / 2));
    return false;
  }
  if (f) return false;
  return put(bytes);
}

int fault_file_system::open_spare(const std::filesystem::path& path) {
  if (begin(fs_call::open_new)) return -1;
  const int handle = real_.open_spare(path);
  if (handle < 0) return handle;
  handles_[handle] = path;
  // What it held is on the disk; what is written over it is not, until
  // an fsync (a power loss then leaves some mix of the two).
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // For a 120-byte spare, writing 100 bytes over its start and losing power leaves 120 bytes, the
  // last 20 of them old.
  data_[path] = {ec ? 0 : static_cast<std::size_t>(size), false};
  return handle;
}

bool fault_file_system::resize(int handle, std::size_t size) {
  if (begin(fs_call::write)) return false;
  const auto open = handles_.find(handle);
  if (open == handles_.end()) return false;
  data_[open->second].dirty = true;
  return real_.resize(handle, size);
}

file_system::swap fault_file_system::exchange(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (begin(fs_call::rename)) return swap::failed;
  if (const swap s = real_.exchange(a, b); s != swap::done) return s;
  folder_.push_back({folder_change::exchanged, a, b, std::nullopt});
  const auto da = data_.find(a), db = data_.find(b);
  // Copied out before the erases, which invalidate both iterators. A side without a record leaves
  // the other name without one.
  std::optional<pending_data> at_a, at_b;
  if (da != data_.end()) at_a = da->second;
  if (db != data_.end()) at_b = db->second;
  data_.erase(a);
  data_.erase(b);
  if (at_a) data_[b] = *at_a;
  if (at_b) data_[a] = *at_b;
  return swap::done;
}

bool fault_file_system::sync(int handle) {
  if (begin(fs_call::sync)) return false;
  if (real_syncs_ && !real_.sync(handle)) return false;
  if (const auto open = handles_.find(handle); open != handles_.end()) {
    auto& d = data_[open->second];
    // The whole current length now counts as synced. A failed sync returns earlier and leaves the
    // bytes at risk.
    d.synced = static_cast<std::size_t>(::lseek(handle, 0, SEEK_END));
    d.dirty = false;
  }
  return true;
}

bool fault_file_system::close(int handle) {
  if (begin(fs_call::close)) {
    // A failed close still releases the handle.
    if (!dead_ && handles_.erase(handle)) ::close(handle);
    return false;
  }
  // The entry in data_ stays, because closing a file does not sync it.
  handles_.erase(handle);
  return real_.close(handle);
}

bool fault_file_system::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (begin(fs_call::rename)) return false;
  // Read first, since the rename replaces this file.
  std::optional<std::string> prior = bytes_of(to);
  if (!real_.rename(from, to)) return false;
  folder_.push_back({folder_change::renamed, from, to, std::move(prior)});
  if (const auto d = data_.find(from); d != data_.end()) {
    // The sync state follows the file, so a temporary file renamed before its sync still loses its
    // bytes under the new name.
    data_[to] = d->second;
    data_.erase(from);
  } else {
    // The replaced file's record must go, or a power loss would cut the new file to the old one's
    // length.
    data_.erase(to);
  }
  return true;
}

bool fault_file_system::sync_folder(const std::filesystem::path& folder) {
  if (begin(fs_call::sync_folder)) return false;
  if (real_syncs_ && !real_.sync_folder(folder)) return false;
  // Clears the journal whatever folder is named, so it suits changes made within one folder.
  // Unsynced file data stays at risk.
  folder_.clear();
  return true;
}

bool fault_file_system::remove(const std::filesystem::path& path) {
  if (begin(fs_call::remove)) return false;
  // Read while the file still exists; without these bytes the removal is not recorded and cannot
  // be undone.
  std::optional<std::string> prior = bytes_of(path);
  if (!real_.remove(path)) return false;
  if (prior) folder_.push_back({folder_change::removed, path, {}, std::move(prior)});
  data_.erase(path);
  return true;
}

// Not journaled, so a new folder outlasts a power loss under all three models.
bool fault_file_system::make_folder(const std::filesystem::path& folder) {
  if (begin(fs_call::make_folder)) return false;
  return real_.make_folder(folder);
}

}  // namespace corevia::testing
