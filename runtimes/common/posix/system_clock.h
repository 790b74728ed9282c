// The real local clock, from the system clock and the time zone.
#pragma once

#include <chrono>

#include "platform/platform.h"

namespace corevia {

// The local date-time of an instant, in the process's time zone (TZ).
date_time local_date_time(std::chrono::system_clock::time_point instant);
date_time local_now();

class system_clock_source final : public clock_source {
 public:
  date_time now() override { return local_now(); }
};

}  // namespace corevia
