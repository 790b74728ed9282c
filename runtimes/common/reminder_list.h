// Scheduled reminders as the runtimes keep them, in reminders.txt beside
// the save file: a header line, then a line a reminder (its fire time, then
// its title, message and data, tab-separated, with tabs, line breaks and
// backslashes escaped). The desktop and the web runtime read and write the
// same text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"

namespace corevia {

struct reminder {
  date_time fire_time = 0;
  std::string title, message, data;
  friend bool operator==(const reminder&, const reminder&) = default;
};

// One reminder is added a training day and each falls due two days later,
// so a real list holds two or three; the cap only bounds a file grown by a
// clock far in the past or by hand.
inline constexpr std::size_t kMaxReminders = 100;

std::string reminder_text(const std::vector<reminder>& list);
// Lines that cannot be read are skipped; of more than kMaxReminders the
// latest are kept, in the order they had.
std::vector<reminder> reminders_of(std::string_view text);
// Drops all but the kMaxReminders latest, keeping their order.
void keep_latest(std::vector<reminder>& list);

}  // namespace corevia
