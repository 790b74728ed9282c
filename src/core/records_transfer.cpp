/*
 * Carries the save file in and out of the app as raw bytes. An import takes two steps:
 * check_import reads a file and passes its bytes to check_import_bytes, which returns them with a
 * summary, and import_records later writes those same bytes. An export lets the store retry its
 * waiting writes, then reads the file itself. Failures come back as ok = false with a message to
 * show. import_records reopens the store last, so that it does not go on with the replaced
 * records.
 */
#include "core/records_transfer.h"

#include <algorithm>
#include <cstdio>

#include "core/durable_replace.h"
#include "core/ini_document.h"
#include "core/number_text.h"
#include "core/progress_code.h"
#include "core/save_keys.h"
#include "core/save_ops.h"

namespace corevia::records {

namespace {

namespace keys = save_keys;

checked_import refused(std::string why) {
  checked_import c;
  c.message = std::move(why);
  return c;
}

}  // namespace

// Zero padding keeps the fields at a fixed width, so names sort by time.
std::string stamp_text(date_time now) {
  const civil_time t = to_civil(now);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

std::string summary_text(const summary& s) {
  std::string out = whole_text(s.total) + " sit-ups in " + whole_text(s.days) + " training days";
  if (s.level > 0) out += ", level " + std::to_string(s.level);
  return out;
}

checked_import check_import_bytes(std::string bytes) {
  if (bytes.size() > kMaxImportBytes) return refused("This file is too large to be Corevia's records.");
  if (bytes.empty()) return refused("This file is empty: it holds no records.");
  // A NUL byte means binary content, refused here before any parsing.
  if (bytes.find('\0') != std::string::npos) return refused("This is not a Corevia save file.");
  const ini_document doc = ini_document::parse(bytes);
  // A save file has its [save1] section with at least one of its keys.
  bool known = false;
  for (const std::string_view k : {keys::kFirsttime, keys::kProgress, keys::kTotal, keys::kDay, keys::kNextworkout})
    known = known || doc.raw(keys::kSave1, k).has_value();
  if (!known) return refused("This is not a Corevia save file.");
  checked_import c;
  c.ok = true;
  // Notes are null because nothing is written here: an unreadable value just falls back.
  c.holds.total = read_real(doc, keys::kSave1, keys::kTotal, 0, nullptr);
  c.holds.days = next_day_index(doc, nullptr);
  // An absent Progress reads as 111, so level 1; a stored 999 or 123.5 leaves level at 0 and out
  // of the summary.
  if (const auto code = progress_code::from(read_real(doc, keys::kSave1, keys::kProgress, kDefaultProgress, nullptr)))
    c.holds.level = code->level;
  c.message = summary_text(c.holds);
  c.bytes = std::move(bytes);
  return c;
}

checked_import check_import(file_system& files, const std::filesystem::path& source) {
  // The size is looked at before reading, so a huge file is refused without being loaded;
  // check_import_bytes repeats the test on what was read.
  const file_stat seen = files.identify(source);
  if (seen.state == file_state::missing) return refused("There is no file " + source.string() + ".");
  if (seen.state == file_state::found && seen.id.size > kMaxImportBytes)
    return refused("This file is too large to be Corevia's records.");
  file_read r = files.read(source);
  if (r.state == file_state::missing) return refused("There is no file " + source.string() + ".");
  if (r.state != file_state::found) return refused(source.string() + " cannot be read as a file.");
  return check_import_bytes(std::move(r.bytes));
}

exported export_bytes(file_system& files, save_store& store) {
  // Retrying first gives waiting writes a chance to reach the file before it is read; if some
  // remain, the export goes ahead and says so.
  const bool all = store.retry();
  file_read r = files.read(store.path());
  if (r.state == file_state::missing) return {false, "There are no records to export yet.", {}};
  if (r.state != file_state::found) return {false, "The records cannot be read; nothing was exported.", {}};
  return {true, all ? "" : " The latest training could not be saved yet and is not in it.", std::move(r.bytes)};
}

outcome export_records(file_system& files, save_store& store, const std::filesystem::path& destination) {
  const exported r = export_bytes(files, store);
  if (!r.ok) return {false, r.message};
  const std::filesystem::path target = files.resolve(destination);
  // Both paths are resolved so that another spelling of the same file is caught; an empty result
  // is not compared.
  if (!target.empty() && target == files.resolve(store.path()))
    return {false, "That is the records file itself."};
  if (!durable_replace(files, destination, r.bytes))
    return {false, "Could not write " + destination.string() + "."};
  return {true, "Records exported to " + destination.string() + "." + r.message};
}

outcome import_records(file_system& files, save_store& store, const checked_import& checked,
                       std::string_view stamp) {
  if (!checked.ok) return {false, checked.message};
  // Writes still waiting belong to the records they were made on.
  if (!store.retry()) return {false, "Corevia has records it could not save yet; nothing was changed."};
  const std::filesystem::path file = store.path();
  const std::filesystem::path folder = file.parent_path();
  const file_read current = files.read(file);
  if (current.state == file_state::unreadable)
    return {false, "The current records cannot be read; nothing was changed."};
  // A missing or empty file has nothing to keep.
  if (current.state == file_state::found && !current.bytes.empty()) {
    const std::vector<std::string> entries = files.list(folder);
    const std::string name = std::string(kBeforeImportPrefix) + std::string(stamp);
    std::string unique = name;
    // Two imports within one second share a stamp: the second copy gets -2, the next -3, so that
    // an earlier copy is not overwritten.
    for (int n = 2; std::find(entries.begin(), entries.end(), unique) != entries.end(); ++n)
      unique = name + "-" + std::to_string(n);
    // The copy has to succeed before the replacement starts; a failure here leaves the records
    // untouched.
    if (!durable_replace(files, folder / unique, current.bytes))
      return {false, "Could not keep a copy of the current records; nothing was changed."};
  }
  if (!durable_replace(files, file, checked.bytes))
    return {false, "The records could not be replaced; they are as they were."};
  store.open();  // reads the new file
  return {true, "Records imported: " + checked.message + "."};
}

}  // namespace corevia::records
