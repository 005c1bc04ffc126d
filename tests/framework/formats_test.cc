// Display formats of dates and times.
#include "framework/formats.h"

#include <gtest/gtest.h>

#include "ledra/dates.h"

namespace {

using framework::Format;

TEST(Formats, DatesBothWays) {
  struct Case {
    int y, m, d;
    const char* dmy;
    const char* ymd;
  } cases[] = {
      {2010, 3, 25, "25-03-2010", "2010-03-25"},
      {1801, 1, 1, "01-01-1801", "1801-01-01"},
      {2000, 2, 29, "29-02-2000", "2000-02-29"},
      {2026, 12, 31, "31-12-2026", "2026-12-31"},
  };
  for (const Case& c : cases) {
    // dateNumber gives the stored day number. Both date formats and the generic formatNumber must
    // render it the same way, each part zero-padded to two digits and only the field order
    // differing.
    const auto n = ledra::dateNumber(c.y, c.m, c.d);
    EXPECT_EQ(framework::formatDate(n, Format::DateDMY), c.dmy);
    EXPECT_EQ(framework::formatDate(n, Format::DateYMD), c.ymd);
    EXPECT_EQ(framework::formatNumber(n, Format::DateYMD), c.ymd);
  }
  // Day numbers of 0 and -5 both mean no date and render as an empty string rather than a calendar
  // date.
  EXPECT_EQ(framework::formatDate(0), "");  // no date
  EXPECT_EQ(framework::formatDate(-5), "");
}

TEST(Formats, TimesWithTwoDigitsEach) {
  struct Case {
    int h, m, s, hundredths;
    const char* text;
    const char* unpaddedHour;  // Format::TimeH
  } cases[] = {
      {22, 30, 5, 0, "22:30:05", "22:30:05"},
      {0, 0, 0, 0, "00:00:00", "0:00:00"},  // midnight is 1, not "no time"
      {7, 4, 9, 99, "07:04:09", "7:04:09"},
      {23, 59, 59, 99, "23:59:59", "23:59:59"},
  };
  for (const Case& c : cases) {
    // The hundredths never show, so 23:59:59 and 99 hundredths still prints as 23:59:59.
    const std::int32_t n = ledra::timeNumber(c.h, c.m, c.s, c.hundredths);
    EXPECT_EQ(framework::formatTime(n), c.text);
    EXPECT_EQ(framework::formatNumber(n, Format::Time), c.text);
    EXPECT_EQ(framework::formatNumber(n, Format::TimeH), c.unpaddedHour);
  }
  // Zero is the empty time under both the padded format and the unpadded-hour format.
  EXPECT_EQ(framework::formatTime(0), "");
  EXPECT_EQ(framework::formatTime(0, Format::TimeH), "");
}

TEST(Formats, NumbersInDecimal) {
  // The Number and Text formats both print plain decimal, with a minus sign for negatives.
  EXPECT_EQ(framework::formatNumber(600, Format::Number), "600");
  EXPECT_EQ(framework::formatNumber(-3, Format::Text), "-3");
}

}  // namespace
