// The real local clock, from the system clock and the time zone.
#pragma once

#include "platform/platform.h"

namespace corevia {

date_time local_now();

class system_clock_source final : public clock_source {
 public:
  date_time now() override { return local_now(); }
};

}  // namespace corevia
