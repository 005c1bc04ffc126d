// The AT terminal end to end: the real SMS modem component over the virtual
// phone's serial line. A command with quoted arguments reaches the phone
// exactly as typed.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fenum/windows.h"
#include "ledra/globals.h"
#include "modem/automation.h"
#include "modem/phonesim_process.h"

namespace {

// Starts the virtual phone, which logs every command it receives to commands.log. Then it creates
// the SMS component by its automation name and connects it over the phone's serial link at 115200
// baud, 8N1. Each component step must answer "1", or the test stops.
class TerminalOnThePhone : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(phone_.start({"--log", log()}));
    std::string error;
    component_ = automation::create("SMS_Project.SMS", &error);
    ASSERT_NE(component_, nullptr) << error;
    ASSERT_EQ(component_->call("Modem_Connection(\"" + phone_.link() + "\",115200, \"N\", 8, \"1\")"), "1");
    ASSERT_EQ(component_->call("Connect()"), "1");
  }
  void TearDown() override {
    // killSMS runs while the phone is still up. The guard covers a SetUp that failed before the
    // component was made.
    if (component_) component_->call("killSMS()");
    component_.reset();
    phone_.stop();
  }
  std::string log() const { return (phone_.dir() / "commands.log").string(); }
  // The command lines the phone received, without their time stamps.
  std::vector<std::string> received() const {
    std::vector<std::string> lines;
    std::ifstream in(log());
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }

  testing_modem::PhoneSim phone_{"fenum-terminal"};
  std::unique_ptr<automation::Object> component_;
};

TEST_F(TerminalOnThePhone, QuotedArgumentsReachThePhoneAsTyped) {
  // The quotes in the command are doubled in the call text, as terminal_test shows.
  const auto answer = fenum::sendTerminalCommand(component_.get(), "AT+CPMS=\"SM\",\"SM\"");
  ASSERT_TRUE(answer.has_value());
  EXPECT_NE(answer->find("+CPMS:"), std::string::npos) << *answer;
  EXPECT_NE(answer->find("OK"), std::string::npos) << *answer;
  const auto lines = received();
  ASSERT_FALSE(lines.empty());
  // The phone's last received line is the command exactly as typed, so the doubled quotes were
  // undone before reaching the serial line.
  EXPECT_EQ(lines.back(), "AT+CPMS=\"SM\",\"SM\"");
  // The activity global is back to 0 once the command returns.
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST_F(TerminalOnThePhone, SignalQuery) {
  const auto answer = fenum::sendTerminalCommand(component_.get(), "AT+CSQ");
  ASSERT_TRUE(answer.has_value());
  // rfind with start 0 matches only at position 0, so the answer must begin with "+CSQ: ".
  EXPECT_EQ(answer->rfind("+CSQ: ", 0), 0u) << *answer;
  EXPECT_EQ(received().back(), "AT+CSQ");
}

TEST_F(TerminalOnThePhone, BlankCommandSendsNothing) {
  // The line count is taken first to show that a blank command adds no line to the phone's log.
  const std::size_t before = received().size();
  EXPECT_FALSE(fenum::sendTerminalCommand(component_.get(), "   ").has_value());
  EXPECT_EQ(received().size(), before);
}

}  // namespace
