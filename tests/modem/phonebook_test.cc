// Reading the phone book: the parsers against answers as devices print them,
// then the component's calls end to end against the virtual phone (both
// memories, UCS2 names, the character set put back, a phone without a phone
// book, a phone that stops answering).
#include <gtest/gtest.h>

#include "modem/automation.h"
#include "phonebook.h"
#include "component_on_phonesim.h"
#include "phonesim_process.h"
#include "sms_object.h"
#include "support/temp_dir.h"

namespace smsmodem {
namespace {

// One device's answer to the range test command, with the first and last index expected from it,
// or nullopt when no usable range can be read.
struct RangeCase {
  const char* device;
  std::vector<std::string> lines;
  std::optional<std::pair<int, int>> expected;
};

class CpbrRange : public ::testing::TestWithParam<RangeCase> {};

// Whether a range was found must match first; only then are both ends compared. Trailing fields
// after the parenthesised range are ignored, and a range whose first index exceeds its last, such
// as (9-1), yields nothing.
TEST_P(CpbrRange, IsReadFromTheTestAnswer) {
  const auto r = parseCpbrRange(GetParam().lines);
  ASSERT_EQ(r.has_value(), GetParam().expected.has_value()) << GetParam().device;
  if (r) {
    EXPECT_EQ(std::make_pair(r->first, r->last), *GetParam().expected) << GetParam().device;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, CpbrRange,
    ::testing::Values(RangeCase{"SIM of a Nokia", {"+CPBR: (1-250),40,18"}, std::pair{1, 250}},
                      RangeCase{"Huawei modem, extra fields", {"+CPBR: (1-500),40,20,0,0,0"}, std::pair{1, 500}},
                      RangeCase{"no range", {"+CPBR: 40,18"}, std::nullopt},
                      RangeCase{"reversed range", {"+CPBR: (9-1),40,18"}, std::nullopt}));

// Without UCS2, lines whose index is not a number, lines without a name field, and lines that are
// not +CPBR answers are dropped, so six lines give three entries.
TEST(CpbrEntries, NamesNumbersAndCharacterSets) {
  const std::vector<std::string> ira = {
      "+CPBR: 1,\"+628123456789\",145,\"Budi\"",
      "+CPBR: 2,\"0813\",129,\"Santoso, Budi\"",
      "+CPBR: 3,\"0814\",129,\"Ren\xE9\"",  // Latin-1 from an old phone
      "+CPBR: x,\"0815\",129,\"no index\"",
      "+CPBR: 5,\"0816\",129",               // no name field: skipped
      "RING",
  };
  const auto e = parseCpbrEntries(ira, false);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].number, "+628123456789");
  EXPECT_EQ(e[0].name, "Budi");
  EXPECT_EQ(e[1].name, "Santoso, Budi");
  EXPECT_EQ(e[2].index, 3);
  // The Latin-1 byte E9 comes back as its UTF-8 form C3 A9.
  EXPECT_EQ(e[2].name, "Ren\xC3\xA9");

  const std::vector<std::string> ucs2 = {
      "+CPBR: 7,\"0812\",129,\"0041006E00690020D83DDE0A\"",     // "Ani 😊"
      "+CPBR: 8,\"002B0036003200380031\",145,\"800042\"",       // number in UCS2, SIM 0x80 name
      "+CPBR: 9,\"08123456\",129,\"Dewi\"",                     // a phone that ignores UCS2 for ASCII
  };
  // With UCS2 on, fields that decode as 16-bit units become UTF-8. The surrogate pair D83D DE0A
  // becomes one four-byte character. A plain ASCII name or number that does not decode is kept as
  // written.
  const auto u = parseCpbrEntries(ucs2, true);
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[0].name, "Ani \xF0\x9F\x98\x8A");
  EXPECT_EQ(u[0].number, "0812");
  EXPECT_EQ(u[1].number, "+6281");
  EXPECT_EQ(u[1].name, "B");
  EXPECT_EQ(u[2].name, "Dewi");
  EXPECT_EQ(u[2].number, "08123456");  // hex-looking but not whole units of digits
}

// The command and listing timeouts are set to 2 s and 3 s, so a phone that stops answering fails
// the test within seconds.
class PhonebookSession : public testing_modem::ComponentOnPhoneSim {
 protected:
  void SetUp() override {
    ComponentOnPhoneSim::SetUp();
    Timeouts t;
    t.commandMs = 2000;
    t.listingMs = 3000;
    static_cast<SmsObject&>(*object_).modem().setTimeouts(t);
  }
  // Writes PB_<memory>.txt into the virtual phone's state directory. Each line holds a number, a
  // tab and a name. The tests write it before connecting.
  void book(const std::string& memory, const std::string& lines) {
    testsupport::writeFile((phone_->state() / ("PB_" + memory + ".txt")).string(), lines);
  }
};

// The SIM holds 120 numbered contacts plus one UTF-8 name, 121 in all. Contact 120 is "08120000" +
// "1120" = "081200001120". The blank lines in the ME file yield no entries. Reading a name past
// the end gives an empty string and error 9007, and the unknown memory FD returns 0 with the same
// code.
TEST_F(PhonebookSession, ReadsBothMemoriesWithWholeNamesAndPutsTheCharacterSetBack) {
  std::string sim;
  for (int i = 1; i <= 120; ++i) sim += "08120000" + std::to_string(1000 + i) + "\tKontak " + std::to_string(i) + "\n";
  sim += "+6281355501234\tAni \xF0\x9F\x98\x8A\n";
  book("SM", sim);
  book("ME", "\n\n0856\tKantor Pusat\n");
  connect();
  ASSERT_EQ(call("PhonebookRefresh(\"SM\")"), "1") << call("getErrorDescription()");
  ASSERT_EQ(call("PhonebookCount()"), "121");  // read over three slices of the range
  EXPECT_EQ(call("getPhonebook_Name(1)"), "Kontak 1");
  EXPECT_EQ(call("getPhonebook_Number(120)"), "081200001120");
  EXPECT_EQ(call("getPhonebook_Name(121)"), "Ani \xF0\x9F\x98\x8A");
  EXPECT_EQ(call("getPhonebook_Number(121)"), "+6281355501234");
  EXPECT_EQ(call("SetCommand(\"AT+CSCS?\")").find("\"IRA\"") != std::string::npos, true);
  ASSERT_EQ(call("PhonebookRefresh(\"ME\")"), "1");
  ASSERT_EQ(call("PhonebookCount()"), "1");
  EXPECT_EQ(call("getPhonebook_Name(1)"), "Kantor Pusat");
  EXPECT_EQ(call("getPhonebook_Name(2)"), "");
  EXPECT_EQ(call("getErrorcode()"), "9007");
  EXPECT_EQ(call("PhonebookRefresh(\"FD\")"), "0");
  EXPECT_EQ(call("getErrorcode()"), "9007");
}

TEST_F(PhonebookSession, AnEmptyPhoneBookIsReadAsNoEntries) {
  connect();
  ASSERT_EQ(call("PhonebookRefresh(\"SM\")"), "1") << call("getErrorDescription()");
  EXPECT_EQ(call("PhonebookCount()"), "0");
}

TEST_F(PhonebookSession, APhoneWithoutAPhoneBookSaysSo) {
  connect({"--no-phonebook"});
  EXPECT_EQ(call("PhonebookRefresh(\"SM\")"), "0");
  EXPECT_EQ(call("getErrorcode()"), "9012");
  EXPECT_NE(call("getErrorDescription()").find("no phone book"), std::string::npos);
}

// The switch makes the phone go silent on +CPBR. The refresh fails with timeout code 9003 and
// leaves the count at zero rather than a partial list.
TEST_F(PhonebookSession, APhoneThatStopsAnsweringIsATimeoutWithNoEntries) {
  book("SM", "0812\tBudi\n");
  connect({"--hang-on", "+CPBR"});
  EXPECT_EQ(call("PhonebookRefresh(\"SM\")"), "0");
  EXPECT_EQ(call("getErrorcode()"), "9003");
  EXPECT_EQ(call("PhonebookCount()"), "0");
}

}  // namespace
}  // namespace smsmodem
