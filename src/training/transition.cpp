/*
 * Decodes the code, moves stage and level on a copy, and returns the re-encoded value with the
 * day's outcome.
 */
#include "training/transition.h"

#include "core/progress_code.h"

namespace corevia {

std::optional<transition_result> next_progress(double code, feedback_answer answer) {
  const auto p = progress_code::from(code);
  if (!p) return std::nullopt;
  progress_code next = *p;
  day_outcome outcome = day_outcome::day_done;
  switch (answer) {
    case feedback_answer::too_hard:
      if (next.stage > 1) --next.stage;
      break;
    case feedback_answer::just_right:
      break;
    case feedback_answer::too_easy:
      // Too easy turns 222 into 232 and 232 into 312, which also completes a level; 832 stays 832
      // and completes the programme.
      if (next.stage < 3) {
        ++next.stage;
      } else if (next.level < 8) {
        ++next.level;
        next.stage = 1;
        outcome = day_outcome::level_done;
      } else {
        outcome = day_outcome::program_done;
      }
      break;
  }
  return transition_result{next.value(), outcome};
}

}  // namespace corevia
