// The AT+CNMI setting chosen from what phones offer in their AT+CNMI=?
// answer, each row labelled by the kind of device it comes from, and the
// answers that offer no way to be told of new messages.
#include "cnmi_choice.h"

#include <gtest/gtest.h>

namespace smsmodem {
namespace {

struct Row {
  const char* device;
  const char* answer;
  const char* on;   // nullptr: no setting
  const char* off;
};

const Row kRows[] = {
    {"virtual phone, 27.005 full form", "+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)", "AT+CNMI=2,1,0,0,0", "AT+CNMI=2,0,0,0,0"},
    {"Huawei stick (lists)", "+CNMI: (0,1,2),(0,1,2,3),(0,2),(0,1,2),(0,1)", "AT+CNMI=2,1,0,0,0", "AT+CNMI=2,0,0,0,0"},
    {"SIM800 (no blank, ranges)", "+CNMI:(0-3),(0-3),(0,2),(0-2),(0,1)", "AT+CNMI=2,1,0,0,0", "AT+CNMI=2,0,0,0,0"},
    {"old handset: mode 1 only, three groups", "+CNMI: (1),(0,1),(0)", "AT+CNMI=1,1,0", "AT+CNMI=1,0,0"},
    {"mode 3 only, <bm> without 0", "+CNMI: (3),(1),(2)", "AT+CNMI=3,1,2", nullptr},
    {"without parentheses", "+CNMI: 0-2,0-3,0,0-2,0-1", "AT+CNMI=2,1,0,0,0", "AT+CNMI=2,0,0,0,0"},
    {"no <mt> 1 (announces only with +CMT:)", "+CNMI: (0-2),(0,2),(0),(0),(0)", nullptr, "AT+CNMI=2,0,0,0,0"},
    {"mode 0 only (keeps everything in the phone)", "+CNMI: (0),(0-3),(0),(0),(0)", nullptr, nullptr},
    {"one group only", "+CNMI: (0-2)", nullptr, nullptr},
    {"garbled range", "+CNMI: (2-0),(0-3)", nullptr, nullptr},
    {"some other line", "+CSMS: 0,1,1,1", nullptr, nullptr},
};

TEST(CnmiChoice, FromWhatThePhoneOffers) {
  for (const Row& row : kRows) {
    const auto on = cnmiCommand({row.answer}, true);
    const auto off = cnmiCommand({row.answer}, false);
    EXPECT_EQ(on.value_or("none"), row.on ? row.on : "none") << row.device;
    EXPECT_EQ(off.value_or("none"), row.off ? row.off : "none") << row.device;
  }
}

TEST(CnmiChoice, OfferedValues) {
  EXPECT_EQ(offeredValues("(0-2)"), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(offeredValues("(0,2)"), (std::vector<int>{0, 2}));
  EXPECT_EQ(offeredValues(" (1) "), (std::vector<int>{1}));
  EXPECT_EQ(offeredValues("0-1,3"), (std::vector<int>{0, 1, 3}));
  for (const char* bad : {"", "()", "(a)", "(1-)", "(-1)", "(0,,1)", "(999)"})
    EXPECT_TRUE(offeredValues(bad).empty()) << bad;
}

}  // namespace
}  // namespace smsmodem
