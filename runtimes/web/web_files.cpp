#include "runtimes/web/web_files.h"

#include <utility>

namespace corevia::web {

web_file_system::web_file_system(flusher flush) : flush_(std::move(flush)) {}

void web_file_system::load(const std::string& path, std::string bytes) {
  files_[std::filesystem::path(path).lexically_normal().string()] = {std::move(bytes), next_version_++};
}

void web_file_system::storage_unavailable() {
  unavailable_ = true;
  refused_ = true;
}

void web_file_system::touch(const std::string& path) {
  const auto it = files_.find(path);
  dirty_[path] = it == files_.end() ? 0 : it->second.version;
}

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

bool web_file_system::write(int h, std::string_view bytes) {
  const auto it = open_.find(h);
  if (it == open_.end()) return false;
  it->second.bytes.append(bytes);
  return true;
}

// The bytes are in memory; whether the page's store took them is the folder
// sync's to say, so that a retry always reaches a flush.
bool web_file_system::write_all(int h, std::span<const std::string_view> pieces) {
  const auto it = open_.find(h);
  if (it == open_.end()) return false;
  std::size_t total = it->second.bytes.size();
  for (std::string_view piece : pieces) total += piece.size();
  it->second.bytes.reserve(total);
  for (std::string_view piece : pieces) it->second.bytes.append(piece);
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
  file moved = std::move(it->second);
  files_.erase(it);
  moved.version = next_version_++;
  files_[target] = std::move(moved);
  touch(source);
  touch(target);
  return true;
}

bool web_file_system::sync_folder(const std::filesystem::path&) {
  flush();
  return !refused_;
}

bool web_file_system::remove(const std::filesystem::path& path) {
  const std::string p = path.lexically_normal().string();
  // A temporary that never left memory needs no word to the store.
  if (files_.erase(p) == 0 && !dirty_.contains(p)) return true;
  touch(p);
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
      if (it != dirty_.end() && it->second == version) dirty_.erase(it);
    }
  } else {
    refused_ = true;
  }
  sent_.clear();
  if (std::exchange(again_, false) || (stored && !dirty_.empty())) flush();
}

}  // namespace corevia::web
