// The file operations under the save store. Everything the store does to
// the disk goes through this seam, so a test can fail or cut off any call;
// each runtime provides the real one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corevia {

// Identifies one version of a file: a rename over it, a rewrite or a
// delete changes at least one part.
struct file_identity {
  unsigned long long device = 0, inode = 0, size = 0;
  long long mtime_ns = 0, ctime_ns = 0;
  friend bool operator==(const file_identity&, const file_identity&) = default;
};

// Only "it does not exist" is missing. Anything else that stops a read (an
// I/O error, no permission, a FIFO or a device in its place) is unreadable:
// nothing is known about the file, so nothing may be written over it.
enum class file_state { found, missing, unreadable };

struct file_read {
  file_state state = file_state::missing;
  std::string bytes;  // when found
};

struct file_stat {
  file_state state = file_state::missing;
  file_identity id;  // when found
};

// A file read in parts, where it is looked at: a log of years is read only
// where a screen looks, not kept whole in memory.
class file_reader {
 public:
  virtual ~file_reader() = default;
  // The size the file had when it was opened.
  virtual std::size_t size() const = 0;
  // Copies up to `count` bytes from `offset` to `out`; fewer only at the
  // end, or when the file shrank after it was opened.
  virtual std::size_t read_at(std::size_t offset, std::size_t count, char* out) = 0;
  // The file's identity when it was opened, where it is known.
  virtual std::optional<file_identity> identity() const { return std::nullopt; }
  // False once the open file was written in place after it was opened
  // (its size or times changed): what was read of it may be stale.
  virtual bool unchanged() { return true; }
};

// Bytes in memory, handed out in parts as a file on disk would be: what a
// file system that reads no parts gives, and what tests read through.
class memory_reader final : public file_reader {
 public:
  explicit memory_reader(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t size() const override { return bytes_.size(); }
  std::size_t read_at(std::size_t offset, std::size_t count, char* out) override;

 private:
  std::string bytes_;
};

struct file_open {
  file_state state = file_state::missing;
  std::unique_ptr<file_reader> reader;  // when found
};

// A part of a file being written: these bytes, or `count` bytes of a file
// a reader has open, from `offset` (copied from file to file, not through
// memory, where the system can).
struct write_part {
  std::string_view bytes;
  file_reader* source = nullptr;
  std::size_t offset = 0, count = 0;
};

class file_system {
 public:
  virtual ~file_system() = default;

  // Whole-file read of a regular file, following symlinks; never blocks on
  // a FIFO or a device (they are unreadable).
  virtual file_read read(const std::filesystem::path& path) = 0;
  virtual file_stat identify(const std::filesystem::path& path) = 0;
  // The same file, to be read in parts. By default it is read whole, once.
  virtual file_open open_reader(const std::filesystem::path& path);
  // The path a write must replace: the final target when `path` is a
  // symlink (which need not exist yet), else `path` itself. Empty when it
  // cannot be told (a loop, an error reading a link).
  virtual std::filesystem::path resolve(const std::filesystem::path& path) = 0;

  // The steps of a durable replace. Each returns false on failure.
  // open_new creates a file that does not exist yet, for writing, and
  // returns its handle (negative on failure, also when it exists).
  virtual int open_new(const std::filesystem::path& path) = 0;
  virtual bool write(int handle, std::string_view bytes) = 0;
  // The pieces one after another, as that many writes would put them; one
  // call where the system has one. By default a write each.
  virtual bool write_all(int handle, std::span<const std::string_view> pieces);
  // Starts putting what was written to `handle` on the disk without waiting
  // for it: what the caller does before sync() then runs while the device
  // writes. By default nothing starts before sync().
  virtual void start_sync(int /*handle*/) {}
  // A reader of the file being written at `handle`, as it is now, of its
  // own: closing the handle leaves it open. Null where the file system
  // cannot give one (the caller opens the file again by name).
  virtual std::unique_ptr<file_reader> reader_of(int /*handle*/) { return nullptr; }
  // A file written before, opened to be written over from its start rather
  // than made anew: only a regular file of this user's that no other name
  // links (-1 otherwise, and by default). resize() then ends it where the
  // new bytes end. Writing over a file is cheaper than making one and
  // freeing another (no blocks to allocate, none to free and discard).
  virtual int open_spare(const std::filesystem::path& /*path*/) { return -1; }
  virtual bool resize(int /*handle*/, std::size_t /*size*/) { return false; }
  // Swaps two names in one step: each then names the other's file. Cannot
  // where the system has no such step or either name is missing (the
  // caller renames instead).
  enum class swap { done, cannot, failed };
  virtual swap exchange(const std::filesystem::path& /*a*/, const std::filesystem::path& /*b*/) { return swap::cannot; }
  virtual bool sync(int handle) = 0;
  virtual bool close(int handle) = 0;
  virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual bool sync_folder(const std::filesystem::path& folder) = 0;
  // True when the file is gone, also when there was none.
  virtual bool remove(const std::filesystem::path& path) = 0;
  virtual bool make_folder(const std::filesystem::path& folder) = 0;

  // Writes `bytes` as the whole content of the regular file at `path`
  // (made when missing; never through a symlink or into a file with
  // another hard link) in place: no new file, no
  // flush, and a reader may see it half written, so only for a file whose
  // reader checks what it reads. False when it could not; by default it
  // cannot.
  virtual bool overwrite(const std::filesystem::path& path, std::string_view bytes);

  // Names of the entries of a folder; empty when it cannot be listed.
  virtual std::vector<std::string> list(const std::filesystem::path& folder) = 0;
  // This process, and whether another still runs: temporary files carry
  // their writer's process number, so only a dead writer's are cleaned up.
  virtual long process_id() = 0;
  virtual bool process_alive(long pid) = 0;
  // Whether anything but this app may change the files while it runs: a
  // screen showing one then looks at it again now and then.
  virtual bool written_elsewhere() const { return true; }
};

}  // namespace corevia
