// The typed phone: each call's exact text (what the component and the
// recording double see), the numbers read from answers, the send result,
// the identity in its order, and a Phone without an object.
#include "phone/phone.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app_test_support.h"

namespace {

using tirva::Phone;

// One row of the table: label names the row in a failure message, run drives one Phone method, and
// callText is the single text the recording object must then hold.
struct CallCase {
  const char* label;
  std::function<void(const Phone&)> run;
  std::string callText;
};

// Every Phone method turns into exactly one call text. The rows fix the formatting rules: string
// arguments are wrapped in double quotes with inner quotes doubled, so 12"34 goes out as "12""34";
// booleans go out as 0 or 1; and the spacing after commas differs from call to call, so the texts
// must match character for character.
TEST(Phone, EachCallHasItsExactText) {
  // The device name has spaces on both sides, and the connection row expects them trimmed while
  // the other settings pass through unchanged.
  const tirva::PortSettings port{" /dev/ttyUSB0 ", 115200, "N", 8, "1.5"};
  const CallCase cases[] = {
      {"log type", [](const Phone& p) { p.setLogType(2); }, "setLogType(2)"},
      {"log folder quoted", [](const Phone& p) { p.setLogFolder("/home/a \"b\""); },
       "setLogFolder(\"/home/a \"\"b\"\"\")"},
      {"log size", [](const Phone& p) { (void)p.logSize(); }, "GetLogSize()"},
      {"log rows", [](const Phone& p) { (void)p.setLogRowTo(100); }, "SetLogRowTo(100)"},
      {"connection", [&port](const Phone& p) { p.modemConnection(port); },
       "Modem_Connection(\"/dev/ttyUSB0\",115200, \"N\", 8, \"1.5\")"},
      {"pin delay", [](const Phone& p) { p.setDelayAfterPin(15000); }, "Set_DelayAfterPIN(15000)"},
      {"pin checked", [](const Phone& p) { p.setDisableCheckPin(false); }, "Set_DisableCheckPIN(0)"},
      {"pin not checked", [](const Phone& p) { p.setDisableCheckPin(true); }, "Set_DisableCheckPIN(1)"},
      {"pin", [](const Phone& p) { p.setSimPin("12\"34"); }, "Set_SIMPIN(\"12\"\"34\")"},
      {"kill", [](const Phone& p) { p.kill(); }, "killSMS()"},
      {"connect", [](const Phone& p) { (void)p.connect(); }, "Connect()"},
      {"is connected", [](const Phone& p) { (void)p.isConnected(); }, "isConnected()"},
      {"disconnect", [](const Phone& p) { p.disconnect(); }, "Disconnect()"},
      {"AT command", [](const Phone& p) { (void)p.setCommand("AT+CPMS=\"SM\""); }, "SetCommand(\"AT+CPMS=\"\"SM\"\"\")"},
      {"error code", [](const Phone& p) { (void)p.errorCode(); }, "getErrorcode()"},
      {"error text", [](const Phone& p) { (void)p.errorDescription(); }, "getErrorDescription()"},
      {"memory", [](const Phone& p) { p.setMessageMemory("ME"); }, "setMessageMemory(\"ME\")"},
      {"inbox refresh", [](const Phone& p) { (void)p.inboxRefresh(4); }, "InboxRefresh(4)"},
      {"inbox count", [](const Phone& p) { (void)p.inboxCount(); }, "InboxCount()"},
      {"time stamp", [](const Phone& p) { (void)p.smsTimeStampRfc(3); }, "getSMS_TimeStampRFC(3)"},
      {"sender", [](const Phone& p) { (void)p.smsPhone(3); }, "getSMS_Phone(3)"},
      {"text", [](const Phone& p) { (void)p.smsText(3); }, "getSMS_Text(3)"},
      {"centre", [](const Phone& p) { (void)p.smsSmsc(3); }, "getSMS_SMSC(3)"},
      {"inbox clear", [](const Phone& p) { (void)p.inboxClear(); }, "InboxClear()"},
      {"phone book", [](const Phone& p) { (void)p.phonebookRefresh("SM"); }, "PhonebookRefresh(\"SM\")"},
      {"phone book count", [](const Phone& p) { (void)p.phonebookCount(); }, "PhonebookCount()"},
      {"phone book name", [](const Phone& p) { (void)p.phonebookName(12); }, "getPhonebook_Name(12)"},
      {"phone book number", [](const Phone& p) { (void)p.phonebookNumber(12); }, "getPhonebook_Number(12)"},
      {"send, text trimmed and quoted", [](const Phone& p) { (void)p.sendSms(" 0812 ", "  a \"b\"\n ", false); },
       "SendSMS(\"0812\", \"a \"\"b\"\"\",0)"},
      {"send flash", [](const Phone& p) { (void)p.sendSms("0812", "halo", true); }, "SendSMS(\"0812\", \"halo\",1)"},
      {"reports asked", [](const Phone& p) { p.setStatusReportRequest(true); }, "setStatusReportRequest(1)"},
      {"reports not asked", [](const Phone& p) { p.setStatusReportRequest(false); }, "setStatusReportRequest(0)"},
      {"sent references", [](const Phone& p) { (void)p.sentReferences(); }, "getSentReferences()"},
      {"report refresh", [](const Phone& p) { (void)p.statusReportRefresh(); }, "StatusReportRefresh()"},
      {"report count", [](const Phone& p) { (void)p.statusReportCount(); }, "StatusReportCount()"},
      {"report reference", [](const Phone& p) { (void)p.statusReportReference(2); }, "getStatusReport_Reference(2)"},
      {"report number", [](const Phone& p) { (void)p.statusReportPhone(2); }, "getStatusReport_Phone(2)"},
      {"report status", [](const Phone& p) { (void)p.statusReportStatus(2); }, "getStatusReport_Status(2)"},
      {"report time", [](const Phone& p) { (void)p.statusReportTimeStampRfc(2); }, "getStatusReport_TimeStampRFC(2)"},
      {"raw", [](const Phone& p) { (void)p.call("getModel()"); }, "getModel()"},
  };
  // Each row gets its own empty record and object, so a method that made a second call, or none,
  // fails the comparison below.
  for (const CallCase& c : cases) {
    std::vector<std::string> calls;
    apptest::RecordingObject object(nullptr, &calls);
    // The Phone is a temporary around the object, and run takes it by const reference, so every
    // method tested here is callable on a const Phone.
    c.run(Phone(&object));
    EXPECT_EQ(calls, std::vector<std::string>{c.callText}) << c.label;
  }
}

// answerNumber reads a leading integer after skipping leading whitespace: the answer with spaces
// and a line ending gives 42, "12abc" stops at the letter and gives 12, a minus sign is accepted
// but a plus sign is not, so "+5" gives 0, and empty or non-numeric answers such as ERROR give 0.
TEST(Phone, NumbersInAnswers) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"1", 1},      {" 42 \r\n", 42}, {"-1", -1}, {"0", 0},   {"", 0},
      {"ERROR", 0},  {"12abc", 12},    {"abc", 0}, {"+5", 0},  {"9012", 9012},
  };
  for (const auto& [answer, value] : cases) EXPECT_EQ(tirva::answerNumber(answer), value) << answer;
}

// A numeric answer keeps the raw text next to the parsed value, so " 0 " can be logged as received
// while its value is 0. lastError asks the component twice, the code first and then the
// description, which is why exactly three calls are recorded.
TEST(Phone, NumericAnswersKeepTheirTextForTheLog) {
  std::vector<std::string> calls;
  apptest::RecordingObject object(nullptr, &calls, {{"InboxRefresh(2)", " 0 "}, {"getErrorcode()", "9001"},
                                                    {"getErrorDescription()", "Port busy"}});
  const Phone phone(&object);
  const tirva::NumericAnswer refreshed = phone.inboxRefresh(2);
  EXPECT_EQ(refreshed.text, " 0 ");
  EXPECT_EQ(refreshed.value, 0);
  const tirva::PhoneError e = phone.lastError();
  EXPECT_EQ(e.code, 9001);
  EXPECT_EQ(e.description, "Port busy");
  EXPECT_EQ(calls, (std::vector<std::string>{"InboxRefresh(2)", "getErrorcode()", "getErrorDescription()"}));
}

// reference(n) first keeps at most n characters of the raw answer and only then trims, so "
// 123456789012 " becomes " 123456789" and then "123456789", nine digits. refused holds only when
// the trimmed answer is ERROR, so an empty answer is neither a reference nor a refusal.
TEST(Phone, SendResultGivesTheReferenceOrTheRefusal) {
  struct Case {
    const char* answer;
    std::string reference;
    bool refused;
  };
  const Case cases[] = {
      {"17", "17", false},
      {" 123456789012 ", "123456789", false},  // cut to 10, then trimmed
      {"ERROR", "ERROR", true},
      {"  ERROR \r\n", "ERROR", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    // SendResult is built straight from an answer string, with no Phone or component involved.
    const tirva::SendResult r{c.answer};
    EXPECT_EQ(r.reference(10), c.reference) << c.answer;
    EXPECT_EQ(r.refused(), c.refused) << c.answer;
  }
}

// identity() asks eleven getters in a fixed order, including those the recording object has no
// answer for. Numeric fields are parsed from their answers, so the battery's -1 and the decibel
// value -71 come out negative.
TEST(Phone, IdentityIsReadInOrder) {
  std::vector<std::string> calls;
  apptest::RecordingObject object(nullptr, &calls,
                                  {{"getManufacturer()", "Tirva"}, {"getBatteryLevel()", "-1"},
                                   {"getSignalStrength()", "61"}, {"getSignalStrengthDB()", "-71"},
                                   {"getOwnNumber()", "+62811"}});
  const tirva::PhoneIdentity id = Phone(&object).identity();
  EXPECT_EQ(calls, (std::vector<std::string>{"getManufacturer()", "getModel()", "getRevision()", "getIMEI()",
                                             "getIMSI()", "getNetWork()", "getBatteryLevel()", "getSignalStrength()",
                                             "getSignalStrengthDB()", "getSMSC()", "getOwnNumber()"}));
  EXPECT_EQ(id.manufacturer, "Tirva");
  EXPECT_EQ(id.battery, -1);
  EXPECT_EQ(id.signal, 61);
  EXPECT_EQ(id.signalDb, -71);
  EXPECT_EQ(id.ownNumber, "+62811");
}

// A default-constructed Phone holds no object: present() is false, raw calls answer an empty
// string, numeric calls give 0, and a send yields an empty answer that does not count as refused,
// like the empty row of the send test.
TEST(Phone, WithoutAnObjectEveryCallAnswersNothing) {
  const Phone phone;
  EXPECT_FALSE(phone.present());
  EXPECT_EQ(phone.call("Connect()"), "");
  EXPECT_EQ(phone.connect(), 0);
  EXPECT_EQ(phone.sendSms("0812", "halo", false).answer, "");
  EXPECT_FALSE(phone.sendSms("0812", "halo", false).refused());
  EXPECT_EQ(phone.phonebookRefresh("SM").text, "");
}

}  // namespace
