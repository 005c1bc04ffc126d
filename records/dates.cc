// Day numbers are counted from the proleptic Gregorian calendar: the days of
// the civil date since 1970-01-01 shifted so that 1801-01-01 lands on 4.
#include "ledra/dates.h"

namespace ledra {
namespace {

// Days since 1970-01-01 (H. Hinnant's days_from_civil).
long daysFromCivil(long y, long m, long d) {
  // January and February count as months of the previous year, so the leap day falls at the end of
  // the shifted year.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long y = yoe + era * 400;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Makes dateNumber(1801, 1, 1) equal 4 and 1801-01-02 equal 5.
const long kShift = 4 - daysFromCivil(1801, 1, 1);

}  // namespace

std::int32_t dateNumber(int year, int month, int day) {
  return static_cast<std::int32_t>(daysFromCivil(year, month, day) + kShift);
}

CivilDate civilDate(std::int32_t n) {
  // Numbers below 1 give a default-constructed CivilDate.
  if (n < 1) return {};
  return civilFromDays(static_cast<long>(n) - kShift);
}

// Centiseconds since midnight plus one, so 00:00:00.00 is 1: 01:02:03.04 gives (62·60+3)·100+4+1 =
// 372305.
std::int32_t timeNumber(int h, int m, int s, int cs) { return ((h * 60 + m) * 60 + s) * 100 + cs + 1; }

ClockTime clockTime(std::int32_t n) {
  if (n < 1) return {};
  int v = n - 1;
  // Undoes timeNumber: from 372305, v = 372304 gives hours 1, minutes 62 % 60 = 2, seconds 3723 %
  // 60 = 3 and centiseconds 4.
  return {v / 360000, v / 6000 % 60, v / 100 % 60, v % 100};
}

}  // namespace ledra
