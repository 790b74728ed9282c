// The save file, savedata.ini, in the app's private storage folder.
//
// Every access is open, a few reads and writes, close. Closing an access
// that wrote anything replaces the file atomically and durably: a crash at
// any moment leaves either the old file or the new one. A parsed copy is
// kept between accesses and revalidated against the file's identity, so a
// read costs a stat and a lookup, and always sees the file as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_system.h"
#include "core/ini_document.h"

namespace corevia {

class save_store {
 public:
  static constexpr std::string_view kFileName = "savedata.ini";
  static constexpr std::string_view kTempName = "savedata.ini.tmp";

  save_store(file_system& files, std::filesystem::path folder);

  // One open..close of the file. Not to be kept beyond the handler.
  class access {
   public:
    access(const access&) = delete;
    access& operator=(const access&) = delete;
    ~access() { close(); }

    double read_real(std::string_view section, std::string_view key, double fallback) const;
    std::string read_string(std::string_view section, std::string_view key,
                            std::string_view fallback) const;
    void write_real(std::string_view section, std::string_view key, double value);
    void write_string(std::string_view section, std::string_view key, std::string_view value);
    // Puts everything written since the open into the file.
    void close();

   private:
    friend class save_store;
    explicit access(save_store& store) : store_(&store) {}
    save_store* store_;
    bool dirty_ = false;
  };

  access open();
  // Deletes the file; reads then give their defaults. Deleting no file is fine.
  void remove();

  const std::filesystem::path& path() const { return file_; }
  // Changes whenever a read may give something new (a reload, a write, a
  // delete), so a reader may keep what it read while it stays the same.
  unsigned long long generation() const { return generation_; }
  // Whether the last write reached the disk (for diagnostics and tests).
  bool last_write_ok() const { return last_write_ok_; }

 private:
  void refresh();
  bool commit();

  file_system& files_;
  std::filesystem::path folder_, file_, temp_;
  ini_document doc_;
  std::optional<file_identity> identity_;
  bool loaded_ = false;
  bool last_write_ok_ = true;
  unsigned long long generation_ = 0;
};

}  // namespace corevia
