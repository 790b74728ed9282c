// The reminder each completed day schedules: two days later, the same time
// of day, with a saying drawn at random.
#pragma once

#include <array>
#include <string_view>

namespace corevia {

class app;

inline constexpr std::string_view kReminderTitle = "Time to Workout!";
inline constexpr std::string_view kReminderData = "daily_reward";

extern const std::array<std::string_view, 16> kWorkoutSayings;

void schedule_workout_reminder(app& a);

}  // namespace corevia
