// The AT terminal: what it hands to the SMS modem component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenum/windows.h"
#include "ledra/globals.h"
#include "modem/automation.h"

namespace {

// Records each call text and the activity global seen during the call.
class FakeComponent : public automation::Object {
 public:
  std::string answer = "\r\n+CSQ: 17,99\r\n\r\nOK\r\n";
  std::vector<std::string> calls;
  std::vector<int> activityDuringCall;

  std::string call(std::string_view callText) override {
    calls.emplace_back(callText);
    activityDuringCall.push_back(ledra::glo::AKTIFITAS);
    return answer;
  }
};

TEST(SetCommandCallText, CommandAsTypedWithQuotesDoubled) {
  struct Row {
    const char* command;
    const char* callText;
  } rows[] = {
      {"AT+CSQ", "SetCommand(\"AT+CSQ\")"},
      {" at+cgmi ", "SetCommand(\" at+cgmi \")"},
      {"AT+CPMS=\"SM\",\"SM\"", "SetCommand(\"AT+CPMS=\"\"SM\"\",\"\"SM\"\"\")"},
      {"AT+CMGL=\"ALL", "SetCommand(\"AT+CMGL=\"\"ALL\")"},  // an unbalanced quote stays inside the text
      {"\"", "SetCommand(\"\"\"\")"},
  };
  for (const Row& r : rows) EXPECT_EQ(fenum::setCommandCallText(r.command), r.callText);
}

TEST(SendTerminalCommand, SendsSetCommandAndReturnsTheAnswer) {
  FakeComponent phone;
  ledra::glo::AKTIFITAS = 0;
  const auto answer = fenum::sendTerminalCommand(&phone, "AT+CSQ");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, phone.answer);
  ASSERT_EQ(phone.calls.size(), 1u);
  EXPECT_EQ(phone.calls[0], "SetCommand(\"AT+CSQ\")");
  EXPECT_EQ(phone.activityDuringCall[0], 4);
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST(SendTerminalCommand, EmptyOrBlankCommandSendsNothing) {
  FakeComponent phone;
  for (const char* command : {"", " ", "   \t "}) {
    EXPECT_FALSE(fenum::sendTerminalCommand(&phone, command).has_value()) << "[" << command << "]";
  }
  EXPECT_TRUE(phone.calls.empty());
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST(SendTerminalCommand, WithoutAComponentNothingIsSent) {
  ledra::glo::AKTIFITAS = 0;
  EXPECT_FALSE(fenum::sendTerminalCommand(nullptr, "AT").has_value());
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST(SendTerminalCommand, AnswerIsKeptTo1024Characters) {
  FakeComponent phone;
  phone.answer = std::string(3000, 'x');
  const auto answer = fenum::sendTerminalCommand(&phone, "AT+CMGL=4");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::string(1024, 'x'));
}

}  // namespace
