// The page's scheduled reminders, kept in reminders.txt beside the save
// file (in the page's IndexedDB through the web file backend), so resetting
// the app (which deletes savedata.ini) leaves them in place.
//
// Supports: adding (an exact repeat is kept once), taking out the ones due,
// at most kMaxReminders (the latest fire times are kept), surviving reloads;
// every change replaces the file durably (durable_replace). Does not: show
// anything (the page does), cancel or edit a reminder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"
#include "platform/platform.h"
#include "platform/reminder_list.h"

namespace corevia::web {

using corevia::reminder;

class web_reminders {
 public:
  static constexpr std::string_view kFileName = "reminders.txt";
  static constexpr std::size_t kMaxReminders = corevia::kMaxReminders;

  web_reminders(file_system& files, std::filesystem::path folder);

  // Reads the file; a missing or damaged one is an empty list.
  void load();
  // False when the file could not be replaced (kept for this visit).
  bool add(reminder r);
  // The reminders due at `now`, earliest first, removed from the list
  // before they are shown: one that cannot be shown is never shown twice.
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
};

}  // namespace corevia::web
