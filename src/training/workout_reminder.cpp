/*
 * Turns the current time and one random draw into a single scheduled notification. The clock, the
 * random source and the notifier all come in through the platform argument, and nothing is kept
 * between calls.
 */
#include "training/workout_reminder.h"

#include "core/date_time.h"

namespace corevia {

// The count of 16 must match the extern declaration in the header. With fewer strings the array
// would still compile, and the empty entries at its end could be drawn.
const std::array<std::string_view, 16> kWorkoutSayings{
    "Every sit-up makes your core stronger!",
    "Your future self will thank you today.",
    "Small steps every day build big results.",
    "Consistency beats intensity, so show up today!",
    "Strong abs are built one rep at a time.",
    "Don\u2019t stop when you are tired, stop when done.",
    "You\u2019re stronger than you think!",
    "It\u2019s time to move and feel great.",
    "Progress, not perfection, is the goal.",
    "Push yourself, because no one else will!",
    "A little sweat today means a stronger tomorrow.",
    "Train hard, rest well, and repeat!",
    "Your core is calling, answer with a workout.",
    "Discipline is choosing what you want most.",
    "Great things come to those who train.",
    "Wake up your muscles and get moving!",
};

void schedule_workout_reminder(const platform& os) {
  const date_time fire = add_days(os.clock.now(), 2);
  // The remainder keeps the index within 0 to 15 whatever number comes back; a 16, for instance,
  // would wrap to the first saying.
  const std::string_view saying = kWorkoutSayings[os.random.pick(kWorkoutSayings.size()) % kWorkoutSayings.size()];
  os.notify.schedule(fire, kReminderTitle, saying, kReminderData);
}

}  // namespace corevia
