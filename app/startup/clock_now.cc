/*
 * Reads the wall clock as the local date and time numbers the record files store.
 */
#include "clock_now.h"

#include <sys/time.h>

#include <ctime>

#include "ledra/dates.h"

namespace tirva {

DateTimeNumbers clockNow() {
  timeval tv{};
  ::gettimeofday(&tv, nullptr);
  std::tm local{};
  const std::time_t seconds = tv.tv_sec;
  ::localtime_r(&seconds, &local);
  // Microseconds over 10000 give hundredths, so 456789 µs is 45.
  return {ledra::dateNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
          ledra::timeNumber(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 10000))};
}

}  // namespace tirva
