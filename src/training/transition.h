// How the user's feedback moves the progress code: too hard one stage back
// (never below stage 1 of the level), just right keeps it, too easy one
// stage on, from stage 3 to stage 1 of the next level; too easy at the
// last stage of level 8 keeps the code and completes the programme. The
// difficulty never changes here.
#pragma once

#include <optional>

namespace corevia {

enum class feedback_answer { too_hard, just_right, too_easy };
enum class day_outcome { day_done, level_done, program_done };

struct transition_result {
  int code;
  day_outcome outcome;
  friend bool operator==(const transition_result&, const transition_result&) = default;
};

// nullopt for a code outside the 72 valid ones.
std::optional<transition_result> next_progress(double code, feedback_answer answer);

}  // namespace corevia
