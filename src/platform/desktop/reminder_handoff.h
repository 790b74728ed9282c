// Corevia's side of the reminders on a desktop. Scheduling writes the
// reminder into reminders.txt and has corevia-remind arrange its wake-up;
// at launch Corevia has corevia-remind deliver what fell due while it was
// closed. Nothing here waits for the notification service or for
// corevia-remind: both run beside the app, so a missing or hung service
// never holds up a frame.
//
// corevia-remind is looked for beside the running program. Without it
// reminders are still kept, and shown by the next one that runs. No SDL.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/desktop/child_process.h"
#include "platform/desktop/reminder_lock.h"
#include "platform/posix/posix_file_system.h"
#include "platform/platform.h"

namespace corevia::desktop {

class reminder_handoff final : public notifications {
 public:
  // The book lock is held for milliseconds; past this wait the app gives
  // up on the lock rather than stall a frame, and writes anyway.
  static constexpr int kBookPatienceMs = 250;

  reminder_handoff(std::filesystem::path folder, std::filesystem::path helper);

  void schedule(date_time fire_time, std::string_view title, std::string_view message,
                std::string_view data) override;
  // Starts corevia-remind to deliver what is due and arrange what is not.
  void deliver_due();

  // corevia-remind beside the running program.
  static std::filesystem::path default_helper();

 private:
  void start_helper(const char* mode);

  posix_file_system files_;
  std::filesystem::path folder_, helper_;
  child_launcher children_;
};

}  // namespace corevia::desktop
