// Time stamps read from the phone and from mail-style headers, turned into
// the record layer's date and time numbers (ledra/dates.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace fenum {

struct DateTime {
  std::int32_t TANGGAL = 0;  // day number, 0 = no date
  std::int32_t JAM = 0;      // hundredths since midnight + 1, 0 = no time
  bool operator==(const DateTime&) const = default;
};

// Both never refuse input: a field that is not a number counts as 0, and a
// (year, month, day) that is not a real date gives date 0. The time is
// hours*360000 + minutes*6000 + seconds*100 + 100 (99 hundredths after the
// whole second named).

// TIMESTAMPRFC_TO_DATETIME: reads "Thu, 25 Mar 2010 22:30:05 +0700" by fixed
// positions (1-based: day 6-7, month name 9-11 in any letter case - unknown
// names give January - year 13-16, hour 18-19, minute 21-22, second 24-25).
// The zone offset is ignored: the clock time written is the result. A stamp
// with a one-digit day does not fit the layout and gives a wrong result.
DateTime TIMESTAMPRFC_TO_DATETIME(std::string_view stamp);

// TIMESTAMP_TO_DATETIME: reads "3/25/2010 9:30:05 PM" style stamps: month,
// day, year separated by "/" or "-", month and day of one or two digits, a
// two-digit year read as 2000+yy; a time of h:mm:ss or hh:mm:ss with an
// optional "AM"/"PM" suffix (12 AM is hour 0, 12 PM hour 12, no suffix a
// 24-hour time).
DateTime TIMESTAMP_TO_DATETIME(std::string_view stamp);

}  // namespace fenum
