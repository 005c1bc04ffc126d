// Announcements of new messages through the component against the virtual
// phone over a real pseudo-terminal: setNewMessageIndication() and
// getNewMessageCount() for a phone that announces, one that refuses
// AT+CNMI, and announcements that come in the middle of other answers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "modem/automation.h"
#include "phonesim_process.h"
#include "sms_object.h"

namespace {

using testing_modem::PhoneSim;
using Clock = std::chrono::steady_clock;

class PhoneSimAnnounce : public ::testing::Test {
 protected:
  void SetUp() override {
    phone_ = std::make_unique<PhoneSim>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    object_ = automation::create("SMS_Project.SMS");
  }
  void TearDown() override {
    call("killSMS()");
    object_.reset();
    phone_.reset();
  }
  void connect(const std::vector<std::string>& switches = {}) {
    ASSERT_TRUE(phone_->start(switches));
    ASSERT_EQ(call("Modem_Connection(\"" + phone_->link() + "\",115200, \"N\", 8, \"1\")"), "1");
    call("Set_DisableCheckPIN(1)");
    ASSERT_EQ(call("Connect()"), "1") << call("getErrorDescription()");
  }
  // Sums getNewMessageCount() until it reaches `want` or 5 s pass.
  int countUntil(int want) {
    int total = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (total < want && Clock::now() < deadline) {
      total += std::stoi(call("getNewMessageCount()"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return total;
  }
  std::string call(const std::string& text) { return object_->call(text); }

  std::unique_ptr<PhoneSim> phone_;
  std::unique_ptr<automation::Object> object_;
};

TEST_F(PhoneSimAnnounce, DeliveredMessagesAreCountedOnce) {
  EXPECT_EQ(call("getLineHandle()"), "-1");  // no session
  connect();
  EXPECT_GT(std::stoi(call("getLineHandle()")), 2);
  EXPECT_EQ(call("getNewMessageCount()"), "0");
  ASSERT_EQ(call("setNewMessageIndication(1)"), "1") << call("getErrorDescription()");
  ASSERT_TRUE(phone_->deliver("+6281111111", "satu"));
  ASSERT_TRUE(phone_->deliver("+6282222222", "dua"));
  EXPECT_EQ(countUntil(2), 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(call("getNewMessageCount()"), "0");  // taken once

  // What the client itself reads and deletes is no news.
  ASSERT_EQ(call("InboxRefresh(2)"), "1");
  ASSERT_EQ(call("InboxClear()"), "1");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(call("getNewMessageCount()"), "0");

  // Off: nothing is announced any more.
  ASSERT_EQ(call("setNewMessageIndication(0)"), "1");
  ASSERT_TRUE(phone_->deliver("+6283333333", "tiga"));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(call("getNewMessageCount()"), "0");
}

// An announcement that arrives while another command runs is kept for the
// caller, not taken for part of that command's answer nor dropped.
TEST_F(PhoneSimAnnounce, AnnouncementsDuringOtherCommandsAreKept) {
  connect();
  ASSERT_EQ(call("setNewMessageIndication(1)"), "1");
  ASSERT_TRUE(phone_->deliver("+6281111111", "satu"));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // on the line now
  EXPECT_EQ(call("getSignalStrength()"), call("getSignalStrength()"));
  ASSERT_EQ(call("InboxRefresh(2)"), "1");
  EXPECT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getNewMessageCount()"), "1");
}

TEST_F(PhoneSimAnnounce, UrcStormBetweenAnswerLinesIsCounted) {
  connect({"--urc-storm"});
  (void)call("getNewMessageCount()");
  EXPECT_EQ(call("getManufacturer()").find("CMTI"), std::string::npos);
  EXPECT_GT(std::stoi(call("getNewMessageCount()")), 0);
}

TEST_F(PhoneSimAnnounce, PhoneThatRefusesCnmi) {
  connect({"--no-cnmi"});
  EXPECT_EQ(call("setNewMessageIndication(1)"), "0");
  EXPECT_NE(call("getErrorcode()"), "0");
  ASSERT_TRUE(phone_->deliver("+6281111111", "satu"));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(call("getNewMessageCount()"), "0");
  // Polling still finds it.
  ASSERT_EQ(call("InboxRefresh(2)"), "1");
  EXPECT_EQ(call("InboxCount()"), "1");
}

// The wish survives a new session: after Disconnect and Connect the phone
// announces again without being asked.
TEST_F(PhoneSimAnnounce, AskedAgainAfterReconnect) {
  connect();
  ASSERT_EQ(call("setNewMessageIndication(1)"), "1");
  call("Disconnect()");
  EXPECT_EQ(call("getLineHandle()"), "-1");
  ASSERT_EQ(call("SetCommand(\"ATZ\")"), "");  // no session: refused
  ASSERT_EQ(call("Connect()"), "1");
  ASSERT_EQ(call("SetCommand(\"ATZ\")").find("OK"), 0u);  // ATZ ends the announcements on the phone
  ASSERT_EQ(call("getSignalStrength()").empty(), false);  // the session is set up again
  ASSERT_TRUE(phone_->deliver("+6281111111", "satu"));
  EXPECT_EQ(countUntil(1), 1);
}

}  // namespace
