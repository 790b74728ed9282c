// Reminders that were shown but are still in reminders.txt, because its
// file could not be rewritten (a full disk). Each is remembered by its id
// for a day from when it was shown: in memory for the process that holds
// this, and in a small state file when that can be written, so neither a
// waiter nor the next corevia-remind shows it again within the day. No SDL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "runtimes/common/reminder_list.h"

namespace corevia::desktop {

class shown_reminders {
 public:
  static constexpr const char* kFileName = "shown-reminders";
  // How long a shown reminder is not shown again, in days.
  static constexpr double kRememberDays = 1;

  // `file` empty: memory only.
  explicit shown_reminders(std::filesystem::path file = {});

  // $XDG_STATE_HOME/corevia/shown-reminders, else
  // ~/.local/state/corevia/shown-reminders; empty with no home.
  static std::filesystem::path default_file();

  // Reads the state file, adding what it remembers.
  void load(date_time now);
  bool contains(const reminder& r, date_time now) const;
  // When the memory of `r` ends; none when it is not remembered.
  std::optional<date_time> remembered_until(const reminder& r, date_time now) const;
  // Remembers `shown`, shown at `now`; the state file is rewritten.
  void add(const std::vector<reminder>& shown, date_time now);
  // Forgets `gone` (they left the book); the state file is rewritten when
  // that changed anything.
  void forget(const std::vector<reminder>& gone);

  static std::string id(const reminder& r);

 private:
  void save();

  std::filesystem::path file_;
  std::vector<std::pair<std::string, date_time>> shown_;  // id, when shown
};

}  // namespace corevia::desktop
