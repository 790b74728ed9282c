// The save file, savedata.ini, in the app's private storage folder.
//
// Every access is open, a few reads and writes, close. Closing an access
// that wrote anything replaces the file atomically and durably: a crash at
// any moment leaves either the old file or the new one. The file replaced
// stays beside it as this process's spare, written over by the next save
// (durable_replace's recycle): never one that is linked elsewhere or that
// the store still reads, and gone with a reset. A parsed copy is
// kept between accesses and revalidated against the file's identity, so a
// read costs a stat and a lookup, and always sees the file as it is.
//
// What it promises, whatever the disk does:
// - It never writes over a file it could not read: only "no such file"
//   means there is none; an I/O error, a FIFO or a file it may not read
//   leaves the file alone until a read succeeds.
// - It never reports as stored what is not on disk: what did not reach the
//   file is kept, reads see it, and it is made with the next access or
//   retry that can; unsaved() tells the screens. It is kept as the
//   operations the screens made (save_ops.h), made again on the file as it
//   is when it can be written.
// - What is still not stored when the app ends (flush()) is kept in a side
//   file, savedata.ini.pending, which the next launch makes in the save
//   file before anything reads it; so are an earlier version's
//   savedata.ini.unsaved-STAMP files.
// - Before it replaces a value it could not read, it keeps a copy of the
//   file as it was beside it (savedata.ini.unreadable-YYYYMMDD-HHMMSS),
//   once for each distinct damaged file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/file_system.h"
#include "core/ini_document.h"
#include "core/save_ops.h"

namespace corevia {

class save_store {
 public:
  static constexpr std::string_view kFileName = "savedata.ini";
  // The temporary name earlier versions used; each process now writes its
  // own (see durable_replace).
  static constexpr std::string_view kTempName = "savedata.ini.tmp";
  static constexpr std::string_view kUnreadablePrefix = "savedata.ini.unreadable-";
  static constexpr std::string_view kPendingName = "savedata.ini.pending";
  static constexpr std::string_view kUnsavedPrefix = "savedata.ini.unsaved-";
  // Saves that could not be made are tried again, at most this often, by
  // accesses that only read.
  static constexpr double kRetryDays = 5.0 / 86400;

  // `now` dates the copies of damaged files and paces retries; without it
  // copies are numbered and only writes retry.
  save_store(file_system& files, std::filesystem::path folder,
             std::function<date_time()> now = {});

  // One open..close of the file. Not to be kept beyond the handler.
  class access {
   public:
    access(const access&) = delete;
    access& operator=(const access&) = delete;
    ~access() { close(); }

    double read_real(std::string_view section, std::string_view key, double fallback) const;
    // A count: a whole number from 0 to 2^31 - 1; anything else cannot be
    // read as one.
    double read_count(std::string_view section, std::string_view key, double fallback) const;
    std::string read_string(std::string_view section, std::string_view key,
                            std::string_view fallback) const;
    // The number of days the log holds: the index the next day takes.
    double day_count() const;
    void write_real(std::string_view section, std::string_view key, double value);
    void write_string(std::string_view section, std::string_view key, std::string_view value);

    // What the screens do, as operations (save_ops.h).
    // A finished set: Total + count; gives the Total before.
    double add_to_total(double count);
    // A training day at the log's next index; gives the index.
    double log_day(std::string_view date, double dailytotal, date_time next_workout);
    // The fitness test's placement, only while Firsttime is 1; gives Progress.
    double place(double code);
    // The feedback on a day trained at `trained`: Progress = `next` while it
    // still holds `trained`; gives Progress.
    double feedback(double trained, double next);
    // The settings: one digit of Progress; gives Progress.
    double set_difficulty(int digit);
    double set_level(int digit);
    // Puts everything written since the open into the file, if it can.
    void close();

   private:
    friend class save_store;
    explicit access(save_store& store) : store_(&store) {}
    save_store* store_;
    bool dirty_ = false;
  };

  access open();
  // Tries what is kept again now; true when nothing is left unsaved.
  bool retry();
  // The last try as the app ends: what still cannot be stored is kept in
  // the side file for the next launch. True when everything is stored.
  bool flush();
  // Deletes the file; reads then give their defaults. Deleting no file is fine.
  void remove();

  const std::filesystem::path& path() const { return file_; }
  // Changes whenever a read may give something new (a reload, a write, a
  // delete), so a reader may keep what it read while it stays the same.
  unsigned long long generation() const { return generation_; }
  // Whether the last attempt to write reached the disk.
  bool last_write_ok() const { return last_write_ok_; }
  // Writes that are not in the file yet (the disk refused them, or the file
  // could not be read); they are kept and written when it can be done.
  bool unsaved() const { return !pending_.empty(); }
  // Whether the file as last seen could be read.
  bool readable() const { return readable_; }
  // Whether another program may change the file while the app runs.
  bool written_elsewhere() const { return files_.written_elsewhere(); }

 private:
  void refresh();
  // Reloads from disk; false when the file could not be read.
  bool reload(const file_stat& seen);
  bool commit();
  // After a save: the document over the file written, open in `reader`.
  void rebase(std::unique_ptr<file_reader> reader);
  // To `next`, the document over the file just written.
  void move_on(ini_document next);
  // Keeps where the file's sections start beside it (see kept_index).
  void keep_index();
  bool keep_damaged_copy();
  // YYYYMMDD-HHMMSS of now, for the names of kept copies.
  std::string stamp(std::string_view without_clock) const;
  double make(save_op op);
  void note_unreadable(std::string_view section, std::string_view key) const;
  // Side files: taken in at launch, written when a save fails, removed
  // once what they hold is in the file.
  void load_side_files();
  bool write_side_file(std::optional<std::uint64_t> after, std::optional<std::uint64_t> before = {});
  void keep_aside();
  void drop_side_files();
  // Temporary files of every name the app writes whose writer is gone.
  void sweep_temps();

  file_system& files_;
  std::filesystem::path folder_, file_;
  std::function<date_time()> now_;
  ini_document doc_;
  // The file whose index is kept beside it, and how much was learned then.
  std::optional<std::pair<file_identity, unsigned>> kept_index_for_;
  // The file as first read, while the document is over a later one that
  // this store wrote: a copy kept before replacing a value that could not
  // be read is of the file as it was.
  std::optional<ini_document> first_read_;
  std::optional<file_identity> identity_;  // of the file doc_ was read from; none: no file
  bool loaded_ = false;    // doc_ holds the file as it was once read
  bool readable_ = true;   // the last look at the file could read it
  bool force_reload_ = false;  // what was read is not to be trusted
  bool last_write_ok_ = true;
  unsigned long long generation_ = 0;
  std::vector<save_op> pending_;  // not yet in the file, oldest first
  mutable record_notes notes_;    // of doc_ as it now is
  std::optional<date_time> last_retry_;
  bool side_on_disk_ = false;     // savedata.ini.pending holds pending_ (or older)
  bool side_current_ = true;      // ... and all of pending_
  std::vector<std::string> side_sources_;  // older side files taken in
  std::optional<std::uint64_t> launch_after_, launch_before_;  // the side file's at launch
  std::size_t launch_ops_ = 0;    // operations taken from side files at launch
};

}  // namespace corevia
