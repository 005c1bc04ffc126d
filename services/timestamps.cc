// Time stamps of received messages turned into day numbers and times.
//
// The mail-style stamp is read by fixed positions, exactly as its layout
// fixes them (the modem component always writes a two-digit day). The
// numeric "M/D/YYYY h:mm:ss AM" stamp is split at its separators instead of
// read by position, so that one-digit days, two-digit years and the hours
// 10 to 12 of the 12-hour clock come out right; for every stamp the
// positions read correctly the result is the same.
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fenum/timestamps.h"
#include "ledra/dates.h"

namespace fenum {
namespace {

// Characters i..j (1-based, inclusive) of s; shorter when s ends first.
std::string_view chars(std::string_view s, std::size_t i, std::size_t j) {
  if (i > s.size()) return {};
  return s.substr(i - 1, j - i + 1);
}

// A field read as a decimal number: blanks around it are allowed; anything
// else that is not digits (or nothing at all) counts as 0.
long number(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty() || s.size() > 9) return 0;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Month, day and hour-like fields live in one unsigned byte.
std::uint8_t byteNumber(std::string_view s) { return static_cast<std::uint8_t>(number(s) & 0xFF); }

bool leapYear(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The day number of a real calendar date; 0 (no date) for a triple that is
// not one - day 0, 31 April, month 0 or 13, year 0 - and for dates before
// the first day the runtime's count can hold.
std::int32_t realDate(long year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return 0;
  const int last = kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
  if (day > last) return 0;
  const std::int32_t n = ledra::dateNumber(static_cast<int>(year), month, day);
  return n >= 1 ? n : 0;
}

std::int32_t timeValue(std::uint8_t hour, std::uint8_t minute, std::uint8_t second) {
  // 100, not 1: the stored time lies 99 hundredths after the second named.
  return hour * 360000 + minute * 6000 + second * 100 + 100;
}

std::vector<std::string_view> split(std::string_view s, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || separators.find(s[i]) != std::string_view::npos) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

DateTime TIMESTAMPRFC_TO_DATETIME(std::string_view stamp) {
  // "Thu, 25 Mar 2010 22:30:05 +0700": the weekday is not read and
  // everything from position 26 on (the zone offset) is ignored - the clock
  // time written is kept, not converted to this computer's zone.
  const std::string_view s = stamp.substr(0, 40);
  const std::uint8_t day = byteNumber(chars(s, 6, 7));
  const long year = number(chars(s, 13, 16));
  std::string name(chars(s, 9, 11));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
  int month = 1;  // an unknown name counts as January
  for (int m = 0; m < 12; ++m) {
    if (name == kMonths[m]) {
      month = m + 1;
      break;
    }
  }
  DateTime result;
  result.JAM = timeValue(byteNumber(chars(s, 18, 19)), byteNumber(chars(s, 21, 22)), byteNumber(chars(s, 24, 25)));
  result.TANGGAL = realDate(year, month, day);
  return result;
}

DateTime TIMESTAMP_TO_DATETIME(std::string_view stamp) {
  const std::string_view s = stamp.substr(0, 30);
  // Only an upper-case suffix at the very end marks the 12-hour clock.
  const bool pm = s.size() >= 2 && s.substr(s.size() - 2) == "PM";
  const bool am = s.size() >= 2 && s.substr(s.size() - 2) == "AM";

  const std::size_t blank = s.find(' ');
  const std::string_view datePart = s.substr(0, blank);
  const std::string_view timePart = blank == std::string_view::npos ? std::string_view{} : s.substr(blank + 1, 15);

  DateTime result;
  const auto date = split(datePart, "/-");
  if (date.size() == 3) {
    const std::uint8_t month = byteNumber(date[0]);
    const std::uint8_t day = byteNumber(date[1]);
    long year = number(date[2]);
    if (date[2].size() == 2) year += 2000;  // "3/25/10"
    result.TANGGAL = realDate(year, month, day);
  }

  // "h:mm:ss", "hh:mm:ss", then an optional " AM"/" PM".
  const std::string_view clock = timePart.substr(0, timePart.find(' '));
  const auto fields = split(clock, ":");
  std::uint8_t hour = fields.size() > 0 ? byteNumber(fields[0]) : 0;
  const std::uint8_t minute = fields.size() > 1 ? byteNumber(fields[1]) : 0;
  const std::uint8_t second = fields.size() > 2 ? byteNumber(fields[2]) : 0;
  if (pm && hour < 12) hour = static_cast<std::uint8_t>(hour + 12);  // 12 PM is noon
  if (am && hour == 12) hour = 0;                                     // 12 AM is midnight
  result.JAM = timeValue(hour, minute, second);
  return result;
}

}  // namespace fenum
