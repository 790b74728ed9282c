#include "core/durable_replace.h"

#include <algorithm>
#include <charconv>
#include <memory>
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

// The new file goes out in whole buffers of kRun bytes, at offsets that are
// multiples of it: the page cache then takes it in large pages, as it does
// one write of the whole file from memory. A small file is one write; a
// long log's unchanged runs pass through the one bounded buffer. Writing
// each run where it happens to fall, or copying it with copy_file_range
// (64 kB at a time on ext4), costs a save of a long log 10 to 20% more.
constexpr std::size_t kRun = 1024 * 1024;

class run_writer {
 public:
  run_writer(file_system& files, int handle, std::size_t total)
      : files_(files), handle_(handle), size_(std::clamp<std::size_t>(total, 1, kRun)), buffer_(new char[size_]) {}

  bool add(std::string_view bytes) {
    while (ok_ && !bytes.empty()) {
      if (filled_ == 0 && bytes.size() >= size_) {  // whole runs straight from memory
        const std::size_t whole = bytes.size() - bytes.size() % size_;
        ok_ = files_.write(handle_, bytes.substr(0, whole));
        bytes.remove_prefix(whole);
        continue;
      }
      const std::size_t n = std::min(bytes.size(), size_ - filled_);
      std::copy_n(bytes.data(), n, buffer_.get() + filled_);
      filled_ += n;
      bytes.remove_prefix(n);
      if (filled_ == size_) flush();
    }
    return ok_;
  }
  // False when the source gave fewer bytes (it shrank).
  bool copy(file_reader& source, std::size_t offset, std::size_t count) {
    while (ok_ && count > 0) {
      const std::size_t n = std::min(count, size_ - filled_);
      ok_ = source.read_at(offset, n, buffer_.get() + filled_) == n;
      filled_ += n;
      offset += n;
      count -= n;
      if (ok_ && filled_ == size_) flush();
    }
    return ok_;
  }
  bool finish() {
    if (filled_ > 0) flush();
    return ok_;
  }

 private:
  void flush() {
    ok_ = ok_ && files_.write(handle_, std::string_view(buffer_.get(), filled_));
    filled_ = 0;
  }
  file_system& files_;
  int handle_;
  std::size_t size_;
  std::unique_ptr<char[]> buffer_;  // not cleared first: every byte written is filled
  std::size_t filled_ = 0;
  bool ok_ = true;
};

bool write_parts(file_system& files, int handle, std::span<const write_part> parts) {
  std::size_t total = 0;
  for (const write_part& p : parts) total += p.source ? p.count : p.bytes.size();
  run_writer out(files, handle, total);
  for (const write_part& p : parts)
    if (!(p.source ? out.copy(*p.source, p.offset, p.count) : out.add(p.bytes))) return false;
  return out.finish();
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
                     std::span<const write_part> parts, file_identity* written_as) {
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
  bool written = write_parts(files, handle, parts);
  // Each source once: the runs of one file share its reader.
  const file_reader* checked = nullptr;
  for (const write_part& p : parts)
    if (p.source && p.source != checked) {
      written = written && p.source->unchanged();
      checked = p.source;
    }
  written = written && files.sync(handle);
  const bool closed = files.close(handle);
  if (written && closed && written_as) {
    // Unknown where the file system cannot tell: the caller reads again.
    const file_stat made = files.identify(temp);
    *written_as = made.state == file_state::found ? made.id : file_identity{~0ULL, ~0ULL};
  }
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
