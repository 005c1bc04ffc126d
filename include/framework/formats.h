// Display formats of the program's dates and times (the runtime's DATE and
// TIME numbers of ledra/dates.h), used by the lists and every window.
//
// Dates show as "31-12-2010" (day-month-year) or "2010-12-31"
// (year-month-day); times as "22:30:05" (hours:minutes:seconds, two digits
// each) or "9:30:05" (the hour without a leading zero). The number 0 ("no date", "no time") and any number below it show as
// the empty text.
#pragma once

#include <QString>
#include <cstdint>

namespace framework {

enum class Format {
  Text,     // texts as stored; numbers in decimal
  Number,   // decimal, right-aligned in lists
  DateDMY,  // "31-12-2010"
  DateYMD,  // "2010-12-31"
  Time,     // "22:30:05"
  TimeH,    // "9:30:05": the hour not padded
};

QString formatDate(std::int32_t dateNumber, Format format = Format::DateDMY);
QString formatTime(std::int32_t timeNumber, Format format = Format::Time);
// A field value in `format`; for Text and Number the decimal form of `number`.
QString formatNumber(std::int64_t number, Format format);
// A count with thousands separators as the program writes them whatever the
// desktop's language: "1,234".
QString formatCount(std::int64_t number);

}  // namespace framework
