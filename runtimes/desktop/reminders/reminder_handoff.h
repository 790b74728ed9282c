// Corevia's side of the reminders on a desktop. Scheduling writes the
// reminder into reminders.txt and has corevia-remind arrange its wake-up
// (`--arm`). While Corevia runs it holds its data folder's lock, so no
// other corevia-remind changes the file; delivering what falls due is then
// Corevia's work, which it hands to a corevia-remind of its own
// (`--for-app`), given the folder lock as its descriptor 3. Nothing here
// waits for the notification service or for corevia-remind: both run
// beside the app, so a missing or hung service never holds up a frame.
//
// corevia-remind is looked for beside the running program. Without it
// reminders are still kept, and shown by the next one that runs. No SDL.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "runtimes/desktop/reminders/child_process.h"
#include "platform/platform.h"
#include "runtimes/common/posix/posix_file_system.h"
#include "runtimes/desktop/reminders/shown_reminders.h"

namespace corevia::desktop {

class reminder_handoff final : public notifications {
 public:
  // The book lock is held for milliseconds; past this wait the app gives
  // up on the lock rather than stall a frame, and writes anyway.
  static constexpr int kBookPatienceMs = 250;
  // corevia-remind --for-app's exit status when it showed what was due
  // but could not take it off the book.
  static constexpr int kKeptStatus = 3;

  // `folder_lock_fd`: the descriptor holding the data folder's lock
  // (folder_lock); negative when the app holds none, and then nothing is
  // delivered from here.
  reminder_handoff(std::filesystem::path folder, std::filesystem::path helper, int folder_lock_fd);

  void schedule(date_time fire_time, std::string_view title, std::string_view message,
                std::string_view data) override;
  // Hands what is due at `now` to corevia-remind; cheap to call every
  // second: the file is read only when something may be due.
  void deliver_due(date_time now);
  // When deliver_due next has work to do; none while a delivery is under
  // way (its end is looked for at every call) or before the first call.
  std::optional<date_time> next_look() const {
    return delivering_ >= 0 ? std::nullopt : look_at_;
  }
  // A passing notification ("Rest is over"), through corevia-remind.
  void notice(std::string_view text);

  // corevia-remind beside the running program.
  static std::filesystem::path default_helper();

 private:
  // `kept`: the last helper showed what was due but could not take it
  // off the book.
  void reread(date_time now, bool kept = false);

  posix_file_system files_;
  std::filesystem::path folder_, helper_;
  int lock_fd_;
  child_launcher children_;
  pid_t delivering_ = -1;
  // When to look at the file next; none: at the next call.
  std::optional<date_time> look_at_;
  // Shown but still in the file (a full disk): not handed over again.
  shown_reminders shown_{shown_reminders::default_file()};
};

}  // namespace corevia::desktop
