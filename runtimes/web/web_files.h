// The web file backend: the app's files in memory, made durable in the
// page's IndexedDB store. Every durable step of the save store (the folder
// sync after a rename, a delete) sends the changed files to the page, which
// writes them in one IndexedDB transaction: it commits whole or not at all,
// so a tab or browser killed at any moment leaves the old file or the new.
//
// Supports: the file_system seam the save store and the reminders use,
// loading the stored files before the app starts, flushes in flight one
// after another (IndexedDB runs them in order; each carries every file
// whose bytes the store is not known to hold), the store emptied under the
// app (site data cleared, the database deleted by another tab: what memory
// holds is written again). Does not: talk to IndexedDB itself (the page
// does, and reports back), keep folders (paths are plain keys), share
// files with other tabs (the page lets one tab at a time run the app).
//
// The browser answers a write only after the fact, so a durable step (the
// folder sync after a rename, a delete) succeeds only when IndexedDB is
// known to hold every file as memory has it: a step that has to send
// something fails, as on a full disk, and the save store keeps its writes.
// Once the page answers that they are stored, the store's retry writes the
// same bytes again, which needs no transaction, and that step succeeds. So
// a step reports its own transaction's result, never the previous one's. A
// store that cannot be opened at all refuses every save from the start.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/file_system.h"

namespace corevia::web {

// One file as a flush stores it: its bytes, or none to delete it.
struct file_change {
  std::string path;
  std::optional<std::string> bytes;
  friend bool operator==(const file_change&, const file_change&) = default;
};

class web_file_system final : public file_system {
 public:
  // Hands a flush to the page; it reports with flushed(ticket, ...).
  using flusher = std::function<void(long long ticket, const std::vector<file_change>& changes)>;

  explicit web_file_system(flusher flush);

  // A file as the page's store holds it, before the app starts.
  void load(const std::string& path, std::string bytes);
  // The page's store cannot be opened: nothing will be kept.
  void storage_unavailable();
  // The page's store went (cleared, deleted by another tab): it may hold
  // none of what was stored, and nothing is sent until it is open again.
  void storage_lost();
  // The page's store is open again (or was emptied): every file is sent.
  void storage_reset();
  // The page's answer for a flush.
  void flushed(long long ticket, bool stored);
  // Sends what the page's store is not known to hold, if anything.
  void flush();
  // Puts `path` back as the page's store holds it, sending nothing.
  void revert(const std::string& path);

  // The last answer was a refusal and nothing stored since.
  bool refused() const { return refused_; }
  bool flushing() const { return !in_flight_.empty(); }
  bool available() const { return !unavailable_; }
  // Between storage_lost() and storage_reset().
  bool reopening() const { return reopening_; }
  // Files whose bytes the page's store is not known to hold.
  std::size_t unsaved() const;
  // The bytes of every file the page's store is known to hold.
  const std::map<std::string, std::string>& stored() const { return stored_; }

  file_read read(const std::filesystem::path& path) override;
  file_stat identify(const std::filesystem::path& path) override;
  // No links: every path is itself.
  std::filesystem::path resolve(const std::filesystem::path& path) override { return path; }
  int open_new(const std::filesystem::path& path) override;
  bool write(int handle, std::string_view bytes) override;
  bool sync(int handle) override;
  bool close(int handle) override;
  bool rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  bool sync_folder(const std::filesystem::path& folder) override;
  bool remove(const std::filesystem::path& path) override;
  bool make_folder(const std::filesystem::path& folder) override;
  std::vector<std::string> list(const std::filesystem::path& folder) override;
  // One page holds the store (the page takes a Web Lock for it), so there
  // is one writer: its temporaries are its own or left by a killed page.
  long process_id() override { return 1; }
  bool process_alive(long pid) override { return pid == 1; }
  // Memory holds the files, read from the page's store once at launch:
  // only this app changes them.
  bool written_elsewhere() const override { return false; }

 private:
  struct file {
    std::string bytes;
    unsigned long long version = 0;
  };
  struct handle {
    std::string path;
    std::string bytes;
  };
  struct sending {
    long long ticket;
    std::vector<file_change> changes;
  };
  // Every file whose bytes differ from what the page's store holds.
  std::vector<file_change> differences() const;

  flusher flush_;
  std::map<std::string, file> files_;
  std::map<int, handle> open_;
  int next_handle_ = 3;
  unsigned long long next_version_ = 1;
  std::map<std::string, std::string> stored_;  // what the page's store is known to hold
  std::vector<sending> in_flight_;             // oldest first, answered in order
  long long next_ticket_ = 1;
  bool refused_ = false;
  bool unavailable_ = false;
  bool reopening_ = false;
};

}  // namespace corevia::web
