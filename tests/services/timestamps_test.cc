// Time stamps to day numbers and times: the worked examples, the offset
// and letter case of the mail-style stamp, the 12-hour clock, the shapes
// read by splitting, and triples that are not real dates.
#include <gtest/gtest.h>

#include <string>

#include "fenum/timestamps.h"
#include "ledra/dates.h"

namespace {

using fenum::DateTime;

DateTime expect(int year, int month, int day, int hour, int minute, int second) {
  return {ledra::dateNumber(year, month, day), hour * 360000 + minute * 6000 + second * 100 + 100};
}

// The time lies 99 hundredths after the second named.
TEST(Timestamps, TimeIsTheSecondPlus99Hundredths) {
  const DateTime t = fenum::TIMESTAMPRFC_TO_DATETIME("Thu, 25 Mar 2010 22:30:05 +0700");
  EXPECT_EQ(ledra::clockTime(t.JAM), (ledra::ClockTime{22, 30, 5, 99}));
  EXPECT_EQ(ledra::civilDate(t.TANGGAL), (ledra::CivilDate{2010, 3, 25}));
}

TEST(Timestamps, MailStyle) {
  struct Case {
    const char* stamp;
    DateTime expected;
  };
  const Case cases[] = {
      {"Thu, 25 Mar 2010 22:30:05 +0700", expect(2010, 3, 25, 22, 30, 5)},
      {"Thu, 25 Mar 2010 22:30:05 +0000", expect(2010, 3, 25, 22, 30, 5)},  // offset not applied
      {"Thu, 25 Mar 2010 22:30:05 -1100", expect(2010, 3, 25, 22, 30, 5)},
      {"Thu, 25 MAR 2010 22:30:05 +0700", expect(2010, 3, 25, 22, 30, 5)},  // month in any case
      {"Thu, 25 mar 2010 22:30:05 +0700", expect(2010, 3, 25, 22, 30, 5)},
      {"Sat, 01 Jan 2000 00:00:00 +0700", expect(2000, 1, 1, 0, 0, 0)},
      {"Tue, 29 Feb 2028 23:59:59 +0700", expect(2028, 2, 29, 23, 59, 59)},
      {"Mon, 31 Dec 2029 12:01:02 +0700", expect(2029, 12, 31, 12, 1, 2)},
      {"Fri, 05 Xyz 2010 10:00:00 +0700", expect(2010, 1, 5, 10, 0, 0)},  // unknown month: January
      {"Thu, 25 Mar 2010 22:30:05", expect(2010, 3, 25, 22, 30, 5)},      // no offset at all
      // Not real dates: date 0, the time still read.
      {"Thu, 31 Apr 2010 22:30:05 +0700", {0, expect(2010, 1, 1, 22, 30, 5).JAM}},
      {"Thu, 00 Mar 2010 22:30:05 +0700", {0, expect(2010, 1, 1, 22, 30, 5).JAM}},
      {"Mon, 29 Feb 2010 08:00:00 +0700", {0, expect(2010, 1, 1, 8, 0, 0).JAM}},
      {"Thu, 25 Mar 0000 22:30:05 +0700", {0, expect(2010, 1, 1, 22, 30, 5).JAM}},
      // Nothing readable: every field 0.
      {"", {0, 100}},
      {"garbage", {0, 100}},
  };
  for (const auto& c : cases) EXPECT_EQ(fenum::TIMESTAMPRFC_TO_DATETIME(c.stamp), c.expected) << c.stamp;
}

TEST(Timestamps, MailStyleWithOneDigitDayDoesNotFitTheLayout) {
  // The modem component always writes two digits; a one-digit day shifts
  // every later field one place left and gives a wrong result.
  const DateTime got = fenum::TIMESTAMPRFC_TO_DATETIME("Fri, 5 Mar 2010 22:30:05 +0700");
  EXPECT_NE(got, expect(2010, 3, 5, 22, 30, 5));
}

TEST(Timestamps, Numeric) {
  struct Case {
    const char* stamp;
    DateTime expected;
  };
  const Case cases[] = {
      {"3/25/2010 9:30:05 PM", expect(2010, 3, 25, 21, 30, 5)},
      {"12/25/2010 17:45:00", expect(2010, 12, 25, 17, 45, 0)},  // 24-hour clock without suffix
      {"3/25/2010 1:05:09 PM", expect(2010, 3, 25, 13, 5, 9)},
      {"3/25/2010 1:05:09 AM", expect(2010, 3, 25, 1, 5, 9)},
      {"03-25-2010 09:30:05", expect(2010, 3, 25, 9, 30, 5)},
      // The 12-hour clock with two-digit hours.
      {"3/25/2010 10:15:00 PM", expect(2010, 3, 25, 22, 15, 0)},
      {"3/25/2010 11:59:59 AM", expect(2010, 3, 25, 11, 59, 59)},
      {"3/25/2010 12:15:00 AM", expect(2010, 3, 25, 0, 15, 0)},
      {"3/25/2010 12:15:00 PM", expect(2010, 3, 25, 12, 15, 0)},
      // One-digit days and two-digit years.
      {"3/5/2010 9:30:05 AM", expect(2010, 3, 5, 9, 30, 5)},
      {"12/5/2010 9:30:05 AM", expect(2010, 12, 5, 9, 30, 5)},
      {"3/25/10 9:30:05 PM", expect(2010, 3, 25, 21, 30, 5)},
      {"1/1/00 0:00:00", expect(2000, 1, 1, 0, 0, 0)},
      // Not real dates.
      {"4/31/2010 9:30:05", {0, expect(2010, 1, 1, 9, 30, 5).JAM}},
      {"13/1/2010 9:30:05", {0, expect(2010, 1, 1, 9, 30, 5).JAM}},
      {"0/1/2010 9:30:05", {0, expect(2010, 1, 1, 9, 30, 5).JAM}},
      {"2/29/2100 9:30:05", {0, expect(2010, 1, 1, 9, 30, 5).JAM}},  // 2100 is no leap year
      {"2/29/2000 9:30:05", expect(2000, 2, 29, 9, 30, 5)},          // 2000 is one
      {"", {0, 100}},
      {"3/25/2010", {ledra::dateNumber(2010, 3, 25), 100}},  // no time part
  };
  for (const auto& c : cases) EXPECT_EQ(fenum::TIMESTAMP_TO_DATETIME(c.stamp), c.expected) << c.stamp;
}

}  // namespace
