// A file system for tests that wraps the real one and can fail any numbered
// call, or lose power at any call boundary (and inside a write).
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "runtimes/common/posix/posix_file_system.h"

namespace corevia::testing {

enum class fs_call {
  read, identify, resolve, open_new, write, sync, close, rename, sync_folder, remove, make_folder, list
};
std::string_view call_name(fs_call what);

// What a power loss takes with it, from the mildest to the worst.
enum class power_loss {
  nothing_done,     // every call before the cut reached the disk
  unsynced_data,    // file data written since its last fsync is gone
  unsynced_changes  // that, and folder changes since the last folder fsync
};

enum class fault {
  fail,         // the call fails and changes nothing
  short_write,  // a write puts down half of its bytes, then fails
};

class fault_file_system final : public file_system {
 public:
  struct call_record {
    fs_call what;
    std::size_t bytes = 0;  // of a write
  };

  // Every call, numbered from 0 in the order made.
  const std::vector<call_record>& calls() const { return calls_; }

  // Power is lost as call `n` begins: it and every later call do nothing
  // and fail. A write cut this way first puts down `prefix` of its bytes.
  void cut_at(std::size_t n, std::size_t prefix = 0) {
    cut_ = n;
    cut_prefix_ = prefix;
  }
  void set_power_loss(power_loss model) { loss_ = model; }
  // Real fsyncs are slow and a simulated power loss does not need them.
  void use_real_syncs(bool on) { real_syncs_ = on; }
  // Loses power now, unless it already is; what is on disk afterwards is
  // what a relaunch would find.
  void power_off();
  bool powered() const { return !dead_; }

  // Fails call number `n` only.
  void fail_call(std::size_t n, fault how = fault::fail) { numbered_[n] = how; }
  // Fails the next `count` calls of one kind (every one when negative).
  void fail_kind(fs_call what, fault how = fault::fail, int count = -1) { by_kind_[what] = {how, count}; }
  void clear_faults() {
    numbered_.clear();
    by_kind_.clear();
  }

  file_read read(const std::filesystem::path& path) override;
  file_stat identify(const std::filesystem::path& path) override;
  std::filesystem::path resolve(const std::filesystem::path& path) override;
  int open_new(const std::filesystem::path& path) override;
  // Opens an existing file, emptying it: a broken way to replace it, for
  // showing that the harness catches one. Counted as an open_new.
  int open_truncating(const std::filesystem::path& path);
  bool write(int handle, std::string_view bytes) override;
  // Counted as an open_new, a write and a rename.
  int open_spare(const std::filesystem::path& path) override;
  bool resize(int handle, std::size_t size) override;
  swap exchange(const std::filesystem::path& a, const std::filesystem::path& b) override;
  bool sync(int handle) override;
  bool close(int handle) override;
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool sync_folder(const std::filesystem::path& folder) override;
  bool remove(const std::filesystem::path& path) override;
  bool make_folder(const std::filesystem::path& folder) override;
  std::vector<std::string> list(const std::filesystem::path& folder) override;
  long process_id() override { return real_.process_id(); }
  bool process_alive(long pid) override { return real_.process_alive(pid); }

 private:
  // Counts the call; nullopt to let it through, else the fault to apply.
  // Power loss is checked separately, by `dead_` after this.
  std::optional<fault> begin(fs_call what, std::size_t bytes = 0);

  struct pending_data {  // a file with bytes not yet fsynced
    std::size_t synced = 0;
    bool dirty = false;
  };
  struct folder_change {  // undone at power loss unless the folder was fsynced
    enum { created, renamed, removed, exchanged } what;
    std::filesystem::path a, b;
    std::optional<std::string> prior;  // what a rename replaced, or a remove deleted
  };

  posix_file_system real_;
  std::vector<call_record> calls_;
  std::optional<std::size_t> cut_;
  std::size_t cut_prefix_ = 0;
  power_loss loss_ = power_loss::nothing_done;
  bool real_syncs_ = false;
  bool dead_ = false;
  std::map<std::size_t, fault> numbered_;
  struct kind_fault {
    fault how;
    int count;
  };
  std::map<fs_call, kind_fault> by_kind_;
  std::map<int, std::filesystem::path> handles_;
  std::map<std::filesystem::path, pending_data> data_;
  std::vector<folder_change> folder_;
};

}  // namespace corevia::testing
