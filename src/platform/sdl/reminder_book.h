// The scheduled reminders, kept in reminders.txt in the private storage
// folder: a file of the runtime's own, so resetting the app (which deletes
// savedata.ini) leaves them in place.
//
// Supports: adding (an exact repeat is kept once), taking out the ones due,
// surviving restarts; every change replaces the file atomically and
// durably (temp file, fsync, rename, fsync of the folder). Does not: show
// anything (the runtime hands what is due to the desktop), cancel or edit
// a reminder. No SDL.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "platform/platform.h"

namespace corevia::sdl {

struct reminder {
  date_time fire_time = 0;
  std::string title, message, data;
  friend bool operator==(const reminder&, const reminder&) = default;
};

class reminder_book {
 public:
  static constexpr std::string_view kFileName = "reminders.txt";

  reminder_book(file_system& files, std::filesystem::path folder);

  // Reads the file; a missing or unreadable one is an empty book.
  void load();
  // False when the file could not be replaced (the reminder is still kept
  // for this run).
  bool add(reminder r);
  // The reminders due at `now`, earliest first, removed from the book.
  std::vector<reminder> take_due(date_time now);

  const std::vector<reminder>& pending() const { return pending_; }

  static std::string serialise(const std::vector<reminder>& list);
  // Lines that cannot be read are skipped.
  static std::vector<reminder> parse(std::string_view text);

 private:
  bool save();

  file_system& files_;
  std::filesystem::path folder_;
  std::vector<reminder> pending_;
  bool readable_ = true;
};

}  // namespace corevia::sdl
