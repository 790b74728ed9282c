/*
 * Takes one reading of the system clock and splits it into local calendar fields, through
 * localtime_r, and a fraction of a second, so both parts describe the same instant.
 */
#include "platform/posix/system_clock.h"

#include <chrono>
#include <ctime>

namespace corevia {

date_time local_now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const double fraction =
      static_cast<double>(duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000) / 1e6;
  return to_date_time({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec},
                      fraction < 0 ? 0 : fraction);
}

}  // namespace corevia
