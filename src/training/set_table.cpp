/*
 * Answers three questions about a progress code: today's sets, the progress bar and the length of
 * the rest. Each lookup decodes the code first and returns nullopt when that fails, so the tables
 * are indexed only with decoded digits. The sets depend on level, stage and difficulty, the other
 * two on the stage alone.
 */
#include "training/set_table.h"

#include <array>

#include "core/progress_code.h"

namespace corevia {

namespace {

// [level - 1][stage - 1][difficulty - 1], as the programme lists them; the
// irregular rows (233, 313, 611, 621) are meant.
constexpr std::array<std::array<std::array<day_sets, 3>, 3>, 8> kSets{{
    {{{{{4, 3, 3}, {7, 7, 7}, {14, 17, 17}}},
      {{{6, 5, 5}, {8, 11, 11}, {14, 16, 16}}},
      {{{5, 7, 7}, {13, 14, 14}, {18, 20, 20}}}}},
    {{{{{5, 8, 8}, {13, 17, 17}, {20, 22, 22}}},
      {{{8, 9, 9}, {15, 17, 17}, {23, 25, 25}}},
      {{{9, 11, 11}, {17, 21, 21}, {25, 24, 24}}}}},
    {{{{{14, 17, 17}, {19, 24, 24}, {23, 26, 22}}},
      {{{16, 17, 17}, {22, 26, 26}, {30, 35, 35}}},
      {{{17, 19, 19}, {25, 32, 32}, {35, 40, 40}}}}},
    {{{{{17, 21, 21}, {28, 32, 32}, {33, 37, 37}}},
      {{{20, 25, 25}, {31, 37, 37}, {37, 45, 45}}},
      {{{23, 26, 26}, {36, 43, 43}, {46, 49, 49}}}}},
    {{{{{27, 30, 30}, {41, 51, 51}, {53, 69, 69}}},
      {{{33, 33, 33}, {45, 45, 45}, {60, 60, 60}}},
      {{{37, 37, 37}, {52, 52, 52}, {65, 65, 65}}}}},
    {{{{{37, 44, 45}, {61, 72, 72}, {72, 80, 80}}},
      {{{40, 47, 48}, {64, 75, 75}, {75, 83, 83}}},
      {{{43, 50, 50}, {67, 78, 78}, {78, 86, 86}}}}},
    {{{{{46, 53, 53}, {70, 81, 81}, {81, 89, 89}}},
      {{{50, 55, 55}, {73, 84, 84}, {84, 92, 92}}},
      {{{53, 58, 58}, {76, 87, 87}, {90, 92, 92}}}}},
    {{{{{55, 59, 59}, {82, 88, 88}, {92, 93, 93}}},
      {{{59, 62, 62}, {85, 89, 89}, {95, 95, 95}}},
      {{{63, 65, 65}, {92, 93, 93}, {100, 100, 100}}}}},
}};

// The percentage is the share of the level's stages already behind the user, so stage 1 shows 0
// and stage 3 shows 66, not 100.
constexpr std::array<stage_bar, 3> kBars{{
    {"progress_bar_1", "0 %"},
    {"progress_bar_2", "33 %"},
    {"progress_bar_3", "66 %"},
}};

// Indexed by stage - 1, so the rest grows by half a minute with each stage.
constexpr std::array<int, 3> kRestSeconds{60, 90, 120};

}  // namespace

// Digits count from 1 and the arrays from 0, hence the subtractions: code 233 reads
// kSets[1][2][2], which is 25, 24, 24.
std::optional<day_sets> sets_for(double code) {
  const auto p = progress_code::from(code);
  if (!p) return std::nullopt;
  return kSets[static_cast<std::size_t>(p->level - 1)][static_cast<std::size_t>(p->stage - 1)]
              [static_cast<std::size_t>(p->difficulty - 1)];
}

// Code 121 is stage 2 and gets the second bar, "33 %"; level and difficulty make no difference.
std::optional<stage_bar> bar_for(double code) {
  const auto p = progress_code::from(code);
  if (!p) return std::nullopt;
  return kBars[static_cast<std::size_t>(p->stage - 1)];
}

std::optional<int> rest_seconds_for(double code) {
  const auto p = progress_code::from(code);
  if (!p) return std::nullopt;
  return kRestSeconds[static_cast<std::size_t>(p->stage - 1)];
}

}  // namespace corevia
