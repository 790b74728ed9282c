// The reminder each completed day schedules: two days later, the same time
// of day, with a saying drawn at random.
#pragma once

#include <array>
#include <string_view>

#include "platform/platform.h"

namespace corevia {


inline constexpr std::string_view kReminderTitle = "Time to Workout!";
inline constexpr std::string_view kReminderData = "daily_reward";

extern const std::array<std::string_view, 16> kWorkoutSayings;

// Two days after `os.clock.now()`, with a saying drawn by `os.random`.
void schedule_workout_reminder(const platform& os);

}  // namespace corevia
