// The component's inbox calls against the virtual phone where real phones
// make them hard: long messages that share a concatenation reference, long
// messages whose parts arrive across two refreshes, and a SIM that answers
// "SIM busy" for a while after its PIN was accepted.
#include <gtest/gtest.h>

#include <fstream>

#include "component_on_phonesim.h"
#include "pdu_codec.h"

namespace {

class PhoneSimInbox : public testing_modem::ComponentOnPhoneSim {
 protected:
  // Replaces the SIM memory by these "<stat> <PDU>" lines.
  void simHolds(const std::vector<std::pair<int, pdu::Pdu>>& slots) {
    std::ofstream sm(phone_->state() / "SM.txt", std::ios::trunc);
    for (const auto& [stat, p] : slots) sm << stat << " " << p.hex << "\n";
  }
  void simAlsoHolds(int stat, const pdu::Pdu& p) {
    std::ofstream sm(phone_->state() / "SM.txt", std::ios::app);
    sm << stat << " " << p.hex << "\n";
  }
};

std::vector<pdu::Pdu> longMessage(char letter, int minute, int reference = 42) {
  pdu::DeliverOptions o;
  o.concatReference = static_cast<std::uint16_t>(reference);
  o.time = {2024, 5, 1, 10, minute, 0, 28};
  return pdu::encodeDeliver("+6281234567", std::string(200, letter), o);
}

// InboxClear deletes the parts of the message it delivered and nothing of
// the other long message that shares its sender and reference.
TEST_F(PhoneSimInbox, ClearKeepsTheOtherMessageUnderTheSameReference) {
  const auto a = longMessage('a', 0);
  const auto b = longMessage('b', 5);
  simHolds({{0, a[0]}, {0, b[0]}, {0, a[1]}});  // b's second part is still on its way
  connect();
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), std::string(200, 'a'));
  ASSERT_EQ(call("InboxClear()"), "1") << describe();

  const auto left = phone_->fileLines("SM.txt");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0].find(b[0].hex), std::string::npos);

  simAlsoHolds(0, b[1]);
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), std::string(200, 'b'));
}

// The first part is listed (and so marked read) by one refresh, the second
// arrives afterwards: the next refresh delivers the whole message whatever
// kind each refresh asks for.
TEST_F(PhoneSimInbox, LongMessageSplitAcrossTwoRefreshesIsWholeAtTheSecond) {
  connect();
  const int firstKinds[] = {0, 2};
  const int secondKinds[] = {0, 1, 2};
  int reference = 1;
  for (int first : firstKinds) {
    for (int second : secondKinds) {
      SCOPED_TRACE("first refresh " + std::to_string(first) + ", second " + std::to_string(second));
      const auto m = longMessage('m', 1, reference++);
      simHolds({{0, m[0]}});
      ASSERT_EQ(call("InboxRefresh(" + std::to_string(first) + ")"), "1") << describe();
      EXPECT_EQ(call("InboxCount()"), "0");
      simAlsoHolds(0, m[1]);
      ASSERT_EQ(call("InboxRefresh(" + std::to_string(second) + ")"), "1") << describe();
      ASSERT_EQ(call("InboxCount()"), "1");
      EXPECT_EQ(call("getSMS_Text(1)"), std::string(200, 'm'));
    }
  }
}

// Completing a long message must not deliver messages of the other kind.
TEST_F(PhoneSimInbox, CompletingPartsBringNoMessageOfTheOtherKind) {
  const auto m = longMessage('m', 1);
  pdu::DeliverOptions o;
  const auto unread = pdu::encodeDeliver("+6289", "unread single", o);
  simHolds({{1, m[0]}, {0, unread[0]}, {0, m[1]}});
  connect();
  ASSERT_EQ(call("InboxRefresh(1)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), std::string(200, 'm'));
}

// An MMS notification (two 8-bit parts, as an operator sends it), a status
// report filed in the SIM memory, and a text: the notification is one
// readable data message, the report no message at all.
TEST_F(PhoneSimInbox, DataMessagesAreReadableAndStatusReportsAreNoMessages) {
  {
    std::ofstream sm(phone_->state() / "SM.txt", std::ios::trunc);
    sm << "0 0791447758100650400E80885810000000810004016082415464408C0C08049F8E020105040B8423F0010622617070"
          "6C69636174696F6E2F766E642E7761702E6D6D732D6D65737361676500AF848C82984E4F4B3543694B636F544D5953"
          "47344D4253774141734B7631344655484141414141414141008D908919802B3434373738353334323734392F545950"
          "453D504C4D4E008A808E0274008805810301194083687474703A2F\n";
    sm << "1 00060004802143113022415204631130224152046300\n";
    sm << "0 0791447758100650440E8088581000000081000401608241547440440C08049F8E020205040B8423F02F70726F6D"
          "6D732F736572766C6574732F4E4F4B3543694B636F544D595347344D4253774141734B7631344655484141414141"
          "41414100\n";
  }
  ASSERT_TRUE(phone_->deliver("+6281", "teks biasa"));
  connect();
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "2");
  EXPECT_EQ(call("getSMS_Text(1)"), "[Pesan data 182 byte]");
  EXPECT_EQ(call("getSMS_Text(2)"), "teks biasa");
  ASSERT_EQ(call("InboxClear()"), "1") << describe();
  // The report stays on the phone; nothing else does.
  const auto left = phone_->fileLines("SM.txt");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind("1 0006", 0), 0u);
}

TEST_F(PhoneSimInbox, SimBusyAfterThePinIsWaitedOutWithinTheDelayAfterPin) {
  ASSERT_TRUE(phone_->deliver("+6281", "after the PIN"));
  call("Set_DelayAfterPIN(8000)");
  connect({"--pin", "2468", "--sim-busy-ms", "1500"}, "2468");
  EXPECT_EQ(call("setMessageMemory(\"SM\")"), "1") << describe();
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), "after the PIN");
}

// A phone that answers "+CME ERROR: SIM busy" as text (even to SMS
// commands) after its PIN: the same wait as for the numbers.
TEST_F(PhoneSimInbox, SimBusyAnsweredAsTextIsWaitedOut) {
  ASSERT_TRUE(phone_->deliver("+6281", "after the PIN"));
  call("Set_DelayAfterPIN(8000)");
  connect({"--pin", "2468", "--sim-busy-ms", "1500", "--cme-text"}, "2468");
  EXPECT_EQ(call("setMessageMemory(\"SM\")"), "1") << describe();
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), "after the PIN");
}

TEST_F(PhoneSimInbox, SimBusyAsTextLongerThanTheDelayAfterPinIsReportedWithItsNumber) {
  call("Set_DelayAfterPIN(300)");
  connect({"--pin", "2468", "--sim-busy-ms", "20000", "--cme-text"}, "2468");
  EXPECT_EQ(call("setMessageMemory(\"SM\")"), "0");
  EXPECT_EQ(call("getErrorcode()"), "14");
  EXPECT_EQ(call("InboxRefresh(2)"), "0");
  EXPECT_EQ(call("getErrorcode()"), "14");
  EXPECT_EQ(describe(), "+CME ERROR: 14 (SIM busy)");
  EXPECT_EQ(call("isConnected()"), "1");
}

// Errors as text everywhere: each failure names the phone's number.
TEST_F(PhoneSimInbox, ErrorsAsTextKeepTheirNumbers) {
  connect({"--cme-text"});
  EXPECT_EQ(call("SetCommand(\"AT+CPBS=\"\"XX\"\"\")"), "+CME ERROR: operation not supported");
  EXPECT_EQ(call("getErrorcode()"), "4");
  EXPECT_EQ(call("SetCommand(\"AT+CMGR=499\")"), "+CMS ERROR: invalid memory index");
  EXPECT_EQ(call("getErrorcode()"), "321");
}

TEST_F(PhoneSimInbox, SimBusyLongerThanTheDelayAfterPinIsReported) {
  call("Set_DelayAfterPIN(300)");
  connect({"--pin", "2468", "--sim-busy-ms", "20000"}, "2468");
  EXPECT_EQ(call("InboxRefresh(2)"), "0");
  EXPECT_EQ(call("getErrorcode()"), "314");
  EXPECT_EQ(call("isConnected()"), "1");
}

}  // namespace
