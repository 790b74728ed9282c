// Records a user can take along: the save file exported as it is, byte for
// byte, and a save file imported in its place. Shared by the desktop's
// command line and the web page.
//
// An import is read with the app's own reader and refused, with nothing
// changed, unless it is a save file: not garbage, a FIFO or a device, a
// file too large to be one, or another app's INI. The current records are
// kept first as a dated copy beside them; then the file is replaced
// durably.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/file_system.h"
#include "core/save_store.h"

namespace corevia::records {

// Far above years of daily training (some 30 bytes a day).
inline constexpr std::size_t kMaxImportBytes = 16u << 20;
inline constexpr std::string_view kBeforeImportPrefix = "savedata.ini.before-import-";

struct summary {
  double total = 0;  // sit-ups
  double days = 0;   // training days the log holds
  int level = 0;     // 0: no valid progress code
};
// "1,234 sit-ups in 56 training days, level 3" without the separator.
std::string summary_text(const summary& s);

// YYYYMMDD-HHMMSS, for the name of the copy kept before an import.
std::string stamp_text(date_time now);

struct checked_import {
  bool ok = false;
  std::string message;  // why not, or what it holds
  summary holds;
  std::string bytes;    // when ok
};
// Reads `source` (never blocking on a FIFO) and checks it.
checked_import check_import(file_system& files, const std::filesystem::path& source);
// Checks bytes the page was handed.
checked_import check_import_bytes(std::string bytes);

struct outcome {
  bool ok = false;
  std::string message;
};
// The save file as it is, byte for byte, for a page to hand on (a share
// or a download), after one more try at what is kept unsaved; the message
// says why not when there is none, or that the latest is not in it.
struct exported {
  bool ok = false;
  std::string message;
  std::string bytes;
};
exported export_bytes(file_system& files, save_store& store);
// Writes the save file as it is to `destination`.
outcome export_records(file_system& files, save_store& store, const std::filesystem::path& destination);
// Replaces the records with a checked import. `stamp` (YYYYMMDD-HHMMSS)
// names the copy of the current records. Refused while the store holds
// writes it could not save, or when the current records cannot be read.
outcome import_records(file_system& files, save_store& store, const checked_import& checked,
                       std::string_view stamp);

}  // namespace corevia::records
