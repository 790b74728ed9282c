#include "runtimes/web/web_files.h"

#include <algorithm>
#include <utility>

namespace corevia::web {

web_file_system::web_file_system(flusher flush) : flush_(std::move(flush)) {}

void web_file_system::load(const std::string& path, std::string bytes) {
  const std::string p = std::filesystem::path(path).lexically_normal().string();
  stored_[p] = bytes;
  files_[p] = {std::move(bytes), next_version_++};
}

void web_file_system::storage_unavailable() {
  unavailable_ = true;
  refused_ = true;
}

void web_file_system::storage_lost() {
  stored_.clear();
  in_flight_.clear();  // their answers speak of the store that is gone
  reopening_ = true;
}

void web_file_system::storage_reset() {
  stored_.clear();
  in_flight_.clear();
  unavailable_ = false;
  reopening_ = false;
  flush();
}

std::vector<file_change> web_file_system::differences() const {
  std::vector<file_change> changes;
  for (const auto& [path, f] : files_) {
    const auto it = stored_.find(path);
    if (it == stored_.end() || it->second != f.bytes) changes.push_back({path, f.bytes});
  }
  for (const auto& [path, bytes] : stored_)
    if (!files_.contains(path)) changes.push_back({path, std::nullopt});
  return changes;
}

void web_file_system::revert(const std::string& path) {
  const std::string p = std::filesystem::path(path).lexically_normal().string();
  const auto it = stored_.find(p);
  if (it == stored_.end()) files_.erase(p);
  else files_[p] = {it->second, next_version_++};
}

std::size_t web_file_system::unsaved() const { return differences().size(); }

file_read web_file_system::read(const std::filesystem::path& path) {
  const auto it = files_.find(path.lexically_normal().string());
  if (it == files_.end()) return {file_state::missing, {}};
  return {file_state::found, it->second.bytes};
}

file_stat web_file_system::identify(const std::filesystem::path& path) {
  const auto it = files_.find(path.lexically_normal().string());
  if (it == files_.end()) return {file_state::missing, {}};
  const auto v = it->second.version;
  return {file_state::found,
          file_identity{0, v, it->second.bytes.size(), static_cast<long long>(v), static_cast<long long>(v)}};
}

std::vector<std::string> web_file_system::list(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  const std::filesystem::path f = folder.lexically_normal();
  for (const auto& [path, file] : files_) {
    const std::filesystem::path p(path);
    if (p.parent_path() == f) names.push_back(p.filename().string());
  }
  return names;
}

int web_file_system::open_new(const std::filesystem::path& path) {
  // As O_CREAT | O_EXCL: never over a file that is there.
  if (files_.contains(path.lexically_normal().string())) return -1;
  for (const auto& [h, open] : open_)
    if (open.path == path.lexically_normal().string()) return -1;
  const int h = next_handle_++;
  open_[h] = {path.lexically_normal().string(), {}};
  return h;
}

// The bytes are in memory; whether the page's store took them is the folder
// sync's to say, so that a retry always reaches a flush.
bool web_file_system::write(int h, std::string_view bytes) {
  const auto it = open_.find(h);
  if (it == open_.end()) return false;
  it->second.bytes.append(bytes);
  return true;
}

bool web_file_system::sync(int h) { return open_.contains(h); }

bool web_file_system::close(int h) {
  const auto it = open_.find(h);
  if (it == open_.end()) return false;
  files_[it->second.path] = {std::move(it->second.bytes), next_version_++};
  open_.erase(it);
  return true;
}

bool web_file_system::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::string source = from.lexically_normal().string(), target = to.lexically_normal().string();
  const auto it = files_.find(source);
  if (it == files_.end()) return false;
  // The file keeps its version, as a renamed file keeps its inode: the
  // store tells the file it made from one put in its place since.
  file moved = std::move(it->second);
  files_.erase(it);
  files_[target] = std::move(moved);
  return true;
}

// Durable only when the page's store is known to hold every file as memory
// has it; else what differs is sent and the step fails for now.
bool web_file_system::sync_folder(const std::filesystem::path&) {
  flush();
  return !unavailable_ && !reopening_ && in_flight_.empty() && differences().empty();
}

bool web_file_system::remove(const std::filesystem::path& path) {
  // A temporary that never left memory needs no word to the store.
  if (files_.erase(path.lexically_normal().string()) == 0) return true;
  flush();
  return true;
}

bool web_file_system::make_folder(const std::filesystem::path&) { return true; }

void web_file_system::flush() {
  if (unavailable_ || reopening_) return;
  std::vector<file_change> changes = differences();
  if (changes.empty()) return;
  // Already on its way: IndexedDB runs the transactions in order.
  if (!in_flight_.empty() && in_flight_.back().changes == changes) return;
  const long long ticket = next_ticket_++;
  in_flight_.push_back({ticket, changes});
  // A page may answer before this returns.
  flush_(ticket, changes);
}

void web_file_system::flushed(long long ticket, bool stored) {
  const auto it = std::find_if(in_flight_.begin(), in_flight_.end(),
                               [&](const sending& s) { return s.ticket == ticket; });
  if (it == in_flight_.end()) return;  // sent before a reset: it says nothing now
  const sending done = std::move(*it);
  in_flight_.erase(in_flight_.begin(), it + 1);
  if (!stored || unavailable_) {
    refused_ = true;
    return;
  }
  refused_ = false;
  for (const file_change& c : done.changes) {
    if (c.bytes) stored_[c.path] = *c.bytes;
    else stored_.erase(c.path);
  }
  // Changed while it was out, and not yet sent again.
  if (in_flight_.empty()) flush();
}

}  // namespace corevia::web
