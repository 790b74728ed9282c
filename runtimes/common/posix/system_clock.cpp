/*
 * Turns an instant of the system clock into a local calendar date-time that keeps its microsecond
 * fraction.
 */
#include "runtimes/common/posix/system_clock.h"

#include <ctime>

namespace corevia {

date_time local_date_time(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  // Whole seconds, rounded down also before 1970, and the fraction after.
  const auto since = duration_cast<microseconds>(instant.time_since_epoch()).count();
  long long secs = since / 1000000, micros = since % 1000000;
  // Division truncates toward zero, so 1.5 s before 1970 gives secs -1 and micros -500000, which
  // become -2 and 500000 here.
  if (micros < 0) {
    micros += 1000000;
    --secs;
  }
  const std::time_t whole = static_cast<std::time_t>(secs);
  std::tm local{};
  localtime_r(&whole, &local);
  // tm counts years from 1900 and months from 0.
  return to_date_time({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec},
                      static_cast<double>(micros) / 1e6);
}

date_time local_now() { return local_date_time(std::chrono::system_clock::now()); }

}  // namespace corevia
