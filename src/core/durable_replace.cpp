#include "core/durable_replace.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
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
  // With `whole`, the whole file is put together in it and written at once.
  run_writer(file_system& files, int handle, std::size_t total, std::string* whole)
      : files_(files), handle_(handle) {
    if (whole) {
      whole->resize(total);
      size_ = std::max<std::size_t>(total, 1);
      at_ = whole->data();
    } else {
      size_ = std::clamp<std::size_t>(total, 1, kRun);
      own_.reset(new char[size_]);  // not cleared first: every byte written is filled
      at_ = own_.get();
    }
  }

  bool add(std::string_view bytes) {
    while (ok_ && !bytes.empty()) {
      if (filled_ == 0 && bytes.size() >= size_ && own_) {  // whole runs straight from memory
        const std::size_t whole = bytes.size() - bytes.size() % size_;
        ok_ = files_.write(handle_, bytes.substr(0, whole));
        bytes.remove_prefix(whole);
        continue;
      }
      const std::size_t n = std::min(bytes.size(), size_ - filled_);
      std::copy_n(bytes.data(), n, at_ + filled_);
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
      ok_ = source.read_at(offset, n, at_ + filled_) == n;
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
    ok_ = ok_ && files_.write(handle_, std::string_view(at_, filled_));
    filled_ = 0;
  }
  file_system& files_;
  int handle_;
  std::size_t size_ = 1;
  std::unique_ptr<char[]> own_;
  char* at_ = nullptr;
  std::size_t filled_ = 0;
  bool ok_ = true;
};

std::size_t size_of(std::span<const write_part> parts) {
  std::size_t total = 0;
  for (const write_part& p : parts) total += p.source ? p.count : p.bytes.size();
  return total;
}

bool in_memory(std::span<const write_part> parts) {
  return std::none_of(parts.begin(), parts.end(), [](const write_part& p) { return p.source; });
}

// Writes the parts; `held`, when given and the file is at most
// `hold_up_to`, gets its bytes (for parts all in memory, put together
// later by hold(), once the write is on its way).
bool write_parts(file_system& files, int handle, std::span<const write_part> parts,
                 std::optional<std::string>* held, std::size_t hold_up_to) {
  if (in_memory(parts)) {
    // Straight from where the pieces are, in one call: no copy of a long
    // text before it goes down.
    std::vector<std::string_view> pieces;
    pieces.reserve(parts.size());
    for (const write_part& p : parts) pieces.push_back(p.bytes);
    return files.write_all(handle, pieces);
  }
  const std::size_t total = size_of(parts);
  std::string* whole = nullptr;
  if (held && total <= hold_up_to) whole = &held->emplace();
  run_writer out(files, handle, total, whole);
  for (const write_part& p : parts)
    if (!(p.source ? out.copy(*p.source, p.offset, p.count) : out.add(p.bytes))) return false;
  return out.finish();
}

void hold(std::span<const write_part> parts, std::optional<std::string>* held, std::size_t hold_up_to) {
  if (!held || held->has_value() || !in_memory(parts) || size_of(parts) > hold_up_to) return;
  std::string& out = held->emplace();
  out.reserve(size_of(parts));
  for (const write_part& p : parts) out += p.bytes;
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
                     std::span<const write_part> parts, const replace_extras& extras) {
  if (extras.held) extras.held->reset();
  if (extras.reader) extras.reader->reset();
  const std::filesystem::path target = files.resolve(file);
  if (target.empty() || !target.has_filename()) return false;
  const std::filesystem::path folder = target.parent_path();
  const long pid = files.process_id();

  // Its own name and the temporary mark: folder / temp_name(name, pid),
  // made in one go (each path made is a parse and an allocation a part).
  const std::filesystem::path temp(target.native() + temp_name({}, pid));
  int handle = -1;
  bool recycled = false;
  if (extras.recycle) {
    bool free = true;
    if (!extras.in_use.empty()) {
      const file_stat spare = files.identify(temp);
      for (const file_identity& id : extras.in_use)
        free = free && !(spare.state == file_state::found && spare.id.device == id.device && spare.id.inode == id.inode);
      // Its name goes; the file stays for as long as it is read.
      if (!free) files.remove(temp);
    }
    handle = free ? files.open_spare(temp) : -1;
    recycled = handle >= 0;
  }
  if (handle < 0) handle = files.open_new(temp);
  if (handle < 0) {
    // Left by a dead process that had this number (this one owns it now),
    // or the folder is not there yet.
    files.remove(temp);
    files.make_folder(folder);
    handle = files.open_new(temp);
  }
  if (handle < 0) return false;
  bool written = write_parts(files, handle, parts, extras.held, extras.hold_up_to);
  // What is left of the old bytes goes.
  if (recycled) written = written && files.resize(handle, size_of(parts));
  // Each source once: the runs of one file share its reader.
  const file_reader* checked = nullptr;
  for (const write_part& p : parts)
    if (p.source && p.source != checked) {
      written = written && p.source->unchanged();
      checked = p.source;
    }
  if (written) {
    files.start_sync(handle);
    // While the device writes.
    std::unique_ptr<file_reader> reader = files.reader_of(handle);
    std::optional<file_identity> made = reader ? reader->identity() : std::nullopt;
    if (!made && extras.written) {
      const file_stat seen = files.identify(temp);
      if (seen.state == file_state::found) made = seen.id;
    }
    // Unknown where the file system cannot tell: the caller reads again.
    if (extras.written) *extras.written = made.value_or(file_identity{~0ULL, ~0ULL});
    if (extras.reader) *extras.reader = std::move(reader);
    hold(parts, extras.held, extras.hold_up_to);
    if (extras.meanwhile) extras.meanwhile();
  }
  written = written && files.sync(handle);
  const bool closed = files.close(handle);
  if (!written || !closed) {
    files.remove(temp);
    return false;
  }
  // Swapped, the file replaced stays, under the temporary name, to be
  // written over next time.
  const file_system::swap swapped = extras.recycle ? files.exchange(temp, target) : file_system::swap::cannot;
  if (swapped == file_system::swap::failed || (swapped == file_system::swap::cannot && !files.rename(temp, target))) {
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

void remove_stale_temps(file_system& files, const std::filesystem::path& file, bool keep_spare) {
  const long self = files.process_id();
  const auto sweep = [&](const std::filesystem::path& named, bool keep) {
    const std::string name = named.filename().string();
    const std::filesystem::path folder = named.parent_path();
    const std::string own = temp_name(name, self);
    std::vector<std::string> stale;
    for (const std::string& entry : files.list(folder)) {
      long owner = 0;
      if (!is_temp_of(entry, name, &owner)) continue;
      // At launch this process owns no temporary file yet.
      if (owner == 0 || owner == self || !files.process_alive(owner)) stale.push_back(entry);
    }
    // The one kept is this process's own: by its name, or renamed to it.
    bool kept = !keep || std::find(stale.begin(), stale.end(), own) != stale.end();
    for (const std::string& entry : stale) {
      if (keep && entry == own) continue;
      if (!kept && files.rename(folder / entry, folder / own)) {
        kept = true;
        continue;
      }
      files.remove(folder / entry);
    }
  };
  const std::filesystem::path target = files.resolve(file);
  const bool linked = !target.empty() && target != file;
  sweep(file, keep_spare && !linked);
  if (linked) sweep(target, keep_spare);
}

}  // namespace corevia
