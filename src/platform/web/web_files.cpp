/*
 * Keeps files in memory and hands the changed ones to a callback for storing, whose answer comes
 * back through flushed(). A new file gathers its bytes under a handle, enters files_ on close and
 * is marked for storing by rename; sync_folder or remove then starts the flush. One flush is out
 * at a time, and refused_ carries a failure into later results.
 */
#include "platform/web/web_files.h"

#include <utility>

namespace corevia::web {

web_file_system::web_file_system(flusher flush) : flush_(std::move(flush)) {}

void web_file_system::load(const std::string& path, std::string bytes) {
  files_[path] = {std::move(bytes), next_version_++};
}

void web_file_system::storage_unavailable() {
  unavailable_ = true;
  refused_ = true;
}

void web_file_system::touch(const std::string& path) {
  const auto it = files_.find(path);
  dirty_[path] = it == files_.end() ? 0 : it->second.version;
}

std::optional<std::string> web_file_system::read(const std::filesystem::path& path) {
  const auto it = files_.find(path.string());
  if (it == files_.end()) return std::nullopt;
  return it->second.bytes;
}

std::optional<file_identity> web_file_system::identify(const std::filesystem::path& path) {
  const auto it = files_.find(path.string());
  if (it == files_.end()) return std::nullopt;
  // Load, close and rename each assign a new version, so replaced contents of the same size still
  // get a different identity.
  const auto v = it->second.version;
  return file_identity{0, v, it->second.bytes.size(), static_cast<long long>(v),
                       static_cast<long long>(v)};
}

int web_file_system::open_new(const std::filesystem::path& path) {
  const int h = next_handle_++;
  open_[h] = {path.string(), {}};
  return h;
}

bool web_file_system::write(int h, std::string_view bytes) {
  const auto it = open_.find(h);
  if (it == open_.end()) return false;
  it->second.bytes.append(bytes);
  return true;
}

bool web_file_system::sync(int h) { return open_.contains(h) && !refused_; }

bool web_file_system::close(int h) {
  const auto it = open_.find(h);
  if (it == open_.end()) return false;
  // The path is not marked dirty here, so a closed temp file is not sent until a rename marks its
  // new name.
  files_[it->second.path] = {std::move(it->second.bytes), next_version_++};
  open_.erase(it);
  return true;
}

bool web_file_system::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  const auto it = files_.find(from.string());
  if (it == files_.end()) return false;
  file moved = std::move(it->second);
  files_.erase(it);
  moved.version = next_version_++;
  files_[to.string()] = std::move(moved);
  touch(from.string());
  touch(to.string());
  return true;
}

bool web_file_system::sync_folder(const std::filesystem::path&) {
  flush();
  // Reports the last answer received; the flush just started may still be unanswered.
  return !refused_;
}

bool web_file_system::remove(const std::filesystem::path& path) {
  files_.erase(path.string());
  touch(path.string());
  flush();
  return true;
}

bool web_file_system::make_folder(const std::filesystem::path&) { return true; }

void web_file_system::flush() {
  if (dirty_.empty()) return;
  if (in_flight_ >= 0) {
    again_ = true;
    return;
  }
  std::vector<file_change> changes;
  sent_ = dirty_;
  for (const auto& [path, version] : dirty_) {
    const auto it = files_.find(path);
    if (it == files_.end()) changes.push_back({path, std::nullopt});
    else changes.push_back({path, it->second.bytes});
  }
  // Set before the call, so a callback that answers at once already finds its ticket current.
  in_flight_ = next_ticket_++;
  flush_(in_flight_, changes);
}

void web_file_system::flushed(long long ticket, bool stored) {
  if (ticket != in_flight_) return;
  in_flight_ = -1;
  if (stored && !unavailable_) {
    refused_ = false;
    // A file changed again while the flush was out stays to be stored.
    for (const auto& [path, version] : sent_) {
      const auto it = dirty_.find(path);
      // A path sent at version 5 and now at 7 stays dirty and goes out with the next flush.
      if (it != dirty_.end() && it->second == version) dirty_.erase(it);
    }
  } else {
    // dirty_ is left whole, so a later flush sends these changes again.
    refused_ = true;
  }
  sent_.clear();
  if (std::exchange(again_, false) || (stored && !dirty_.empty())) flush();
}

}  // namespace corevia::web
