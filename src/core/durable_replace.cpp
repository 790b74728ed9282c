#include "core/durable_replace.h"

#include <charconv>
#include <string>
#include <vector>

namespace corevia {

namespace {

constexpr std::string_view kTempMark = ".tmp";

// NAME.tmp-PID: no other live process uses it, and one process writes one
// file at a time. The same name each time, so a folder does not fill with
// names used once.
std::string temp_name(std::string_view file_name, long pid) {
  std::string name(file_name);
  name.append(kTempMark).append("-").append(std::to_string(pid));
  return name;
}

}  // namespace

bool is_temp_of(std::string_view entry, std::string_view file_name, long* owner) {
  if (owner) *owner = 0;
  if (!entry.starts_with(file_name)) return false;
  entry.remove_prefix(file_name.size());
  if (!entry.starts_with(kTempMark)) return false;
  entry.remove_prefix(kTempMark.size());
  if (entry.empty()) return true;  // the fixed name earlier versions used
  if (entry.front() != '-') return false;
  entry.remove_prefix(1);
  long pid = 0;
  const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), pid);
  if (ec != std::errc{} || end != entry.data() + entry.size() || pid <= 0) return false;
  if (owner) *owner = pid;
  return true;
}

bool durable_replace(file_system& files, const std::filesystem::path& file,
                     std::span<const write_part> parts) {
  const std::filesystem::path target = files.resolve(file);
  if (target.empty() || !target.has_filename()) return false;
  const std::filesystem::path folder = target.parent_path();
  const std::string name = target.filename().string();
  const long pid = files.process_id();

  const std::filesystem::path temp = folder / temp_name(name, pid);
  int handle = files.open_new(temp);
  if (handle < 0) {
    // Left by a dead process that had this number (this one owns it now),
    // or the folder is not there yet.
    files.remove(temp);
    files.make_folder(folder);
    handle = files.open_new(temp);
  }
  if (handle < 0) return false;
  // Runs of bytes go out together; runs of an open file are copied.
  bool written = true;
  std::vector<std::string_view> run;
  for (const write_part& p : parts) {
    if (!written) break;
    if (!p.source) {
      if (!p.bytes.empty()) run.push_back(p.bytes);
      continue;
    }
    if (!run.empty()) written = files.write_all(handle, run);
    run.clear();
    written = written && files.copy(handle, *p.source, p.offset, p.count);
  }
  if (written && !run.empty()) written = files.write_all(handle, run);
  for (const write_part& p : parts)
    if (p.source && !p.source->unchanged()) written = false;
  written = written && files.sync(handle);
  const bool closed = files.close(handle);
  if (!written || !closed || !files.rename(temp, target)) {
    files.remove(temp);
    return false;
  }
  return files.sync_folder(folder);
}

bool durable_replace(file_system& files, const std::filesystem::path& file,
                     std::span<const std::string_view> pieces) {
  std::vector<write_part> parts;
  parts.reserve(pieces.size());
  for (std::string_view p : pieces) parts.push_back({p});
  return durable_replace(files, file, parts);
}

bool durable_replace(file_system& files, const std::filesystem::path& file, std::string_view bytes) {
  const std::string_view pieces[] = {bytes};
  return durable_replace(files, file, pieces);
}

bool quick_replace(file_system& files, const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path temp =
      file.parent_path() / temp_name(file.filename().string(), files.process_id());
  int handle = files.open_new(temp);
  if (handle < 0) {
    files.remove(temp);  // left by a dead process that had this number
    handle = files.open_new(temp);
  }
  if (handle < 0) return false;
  const bool written = files.write(handle, bytes);
  if (!files.close(handle) || !written || !files.rename(temp, file)) {
    files.remove(temp);
    return false;
  }
  return true;
}

void remove_stale_temps(file_system& files, const std::filesystem::path& file) {
  const long self = files.process_id();
  const auto sweep = [&](const std::filesystem::path& named) {
    const std::string name = named.filename().string();
    for (const std::string& entry : files.list(named.parent_path())) {
      long owner = 0;
      if (!is_temp_of(entry, name, &owner)) continue;
      // At launch this process owns no temporary file yet.
      if (owner == 0 || owner == self || !files.process_alive(owner))
        files.remove(named.parent_path() / entry);
    }
  };
  sweep(file);
  const std::filesystem::path target = files.resolve(file);
  if (!target.empty() && target != file) sweep(target);
}

}  // namespace corevia
