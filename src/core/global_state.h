// The values screens hand to each other while the app runs. One instance
// lives from launch to the end of the process; a restart does not clear it,
// because every screen writes the fields it needs before reading them.
#pragma once

#include <string>

#include "core/date_time.h"

namespace corevia {

struct global_state {
  std::string title;          // the app title shown on most screens
  date_time nextworkout = 0;  // the next training day
  double firsttime = 0;       // 1 until the fitness test is answered
  double progress = 0;        // the current progress code
  double total = 0;           // Total as last read
  double daysfollowed = 0;    // Day as last read
  double set1 = 0, set2 = 0, set3 = 0;  // today's three sets
  double level = 0;           // level digit of the code trained
  double beginningset = 0;    // the fitness-test result
  double display = 0;         // the count on the set screen
  double set = 0;             // the current set, 1 to 3
  double dailytotal = 0;      // set1 + set2 + set3
  std::string bannerId;       // the banner unit in use
};

}  // namespace corevia
