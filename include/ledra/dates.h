// The runtime's date and time numbers held in DATE and TIME fields.
//
// A date is a day number in which 1 January 1801 is day 4 (so day 1 is
// 29 December 1800, and day 0 the 28th); 0 means "no date". A time is hundredths of a second since
// midnight plus one (midnight = 1); 0 means "no time".
#pragma once

#include <cstdint>

namespace ledra {

struct CivilDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const CivilDate&) const = default;
};
struct ClockTime {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  bool operator==(const ClockTime&) const = default;
};

std::int32_t dateNumber(int year, int month, int day);
CivilDate civilDate(std::int32_t dateNumber);  // {0,0,0} for numbers below 1
std::int32_t timeNumber(int hours, int minutes, int seconds, int hundredths = 0);
ClockTime clockTime(std::int32_t timeNumber);  // {0,0,0,0} for numbers below 1

}  // namespace ledra
