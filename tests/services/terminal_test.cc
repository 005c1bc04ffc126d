// The AT terminal: what it hands to the SMS modem component.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "fenum/windows.h"
#include "ledra/globals.h"
#include "modem/automation.h"
#include "support/gui.h"

namespace {

// Records each call text and the activity global seen during the call.
class FakeComponent : public automation::Object {
 public:
  // Modem-style answer: CR LF around the reply line and before the OK.
  std::string answer = "\r\n+CSQ: 17,99\r\n\r\nOK\r\n";
  std::vector<std::string> calls;
  // Captures AKTIFITAS while each call runs, to show the value sendTerminalCommand sets during the
  // call.
  std::vector<int> activityDuringCall;

  std::string call(std::string_view callText) override {
    calls.emplace_back(callText);
    activityDuringCall.push_back(ledra::glo::AKTIFITAS);
    return answer;
  }
};

// The command goes unchanged into SetCommand("...") with every quote doubled; spaces are kept, not
// trimmed. For AT+CPMS="SM","SM" each of the four quotes becomes two.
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
  // AKTIFITAS is a process-wide global, so it is set to a known 0 first.
  ledra::glo::AKTIFITAS = 0;
  const auto answer = fenum::sendTerminalCommand(&phone, "AT+CSQ");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, phone.answer);
  ASSERT_EQ(phone.calls.size(), 1u);
  EXPECT_EQ(phone.calls[0], "SetCommand(\"AT+CSQ\")");
  // The activity value is 4 while the component runs and back to 0 afterwards.
  EXPECT_EQ(phone.activityDuringCall[0], 4);
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST(SendTerminalCommand, EmptyOrBlankCommandSendsNothing) {
  FakeComponent phone;
  // Empty text and text of only spaces or tabs give no answer and make no call.
  for (const char* command : {"", " ", "   \t "}) {
    EXPECT_FALSE(fenum::sendTerminalCommand(&phone, command).has_value()) << "[" << command << "]";
  }
  EXPECT_TRUE(phone.calls.empty());
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST(SendTerminalCommand, WithoutAComponentNothingIsSent) {
  ledra::glo::AKTIFITAS = 0;
  // A null component gives no answer and leaves the activity global untouched.
  EXPECT_FALSE(fenum::sendTerminalCommand(nullptr, "AT").has_value());
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST(SendTerminalCommand, AnswerIsKeptTo1024Characters) {
  FakeComponent phone;
  // A 3000-character answer comes back cut to its first 1024 characters.
  phone.answer = std::string(3000, 'x');
  const auto answer = fenum::sendTerminalCommand(&phone, "AT+CMGL=4");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::string(1024, 'x'));
}

class TerminalWindow : public ::testing::Test {
 protected:
  // Every window test starts with AKTIFITAS at 0, so the value after the window can be checked.
  void SetUp() override {
    testsupport::ensureApp();
    ledra::glo::AKTIFITAS = 0;
  }
  void TearDown() override { testsupport::expectNoModalLeft(); }
};

TEST_F(TerminalWindow, AsItOpens) {
  testsupport::Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Terminal");
    auto* entry = testsupport::child<QLineEdit>(dialog, "AT_COMMAND");
    ASSERT_NE(entry, nullptr);
    // The entry takes at most 100 characters, and both boxes use fixed-pitch fonts.
    EXPECT_EQ(entry->maxLength(), 100);
    EXPECT_TRUE(QFontInfo(entry->font()).fixedPitch());
    auto* answer = testsupport::child<QPlainTextEdit>(dialog, "AT_ANSWER");
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(QFontInfo(answer->font()).fixedPitch());
    EXPECT_FALSE(testsupport::child<QPushButton>(dialog, "OK")->icon().isNull());
    dialog->close();
  });
  // With no component the window still opens.
  fenum::TERMINAL(nullptr);
}

TEST_F(TerminalWindow, OkSendsTheCommandAndShowsTheAnswer) {
  FakeComponent phone;
  testsupport::Answers answers;
  testsupport::runWhenModal([&phone](QWidget* dialog) {
    // typeInto clears the entry before typing, so each command replaces the last.
    testsupport::typeInto(dialog, "AT_COMMAND", "AT+CSQ");
    testsupport::child<QPushButton>(dialog, "OK")->click();
    // The answer box shows each CR LF as one "\n": "\r\n+CSQ: 17,99\r\n\r\nOK\r\n" becomes
    // "\n+CSQ: 17,99\n\nOK\n".
    EXPECT_EQ(testsupport::child<QPlainTextEdit>(dialog, "AT_ANSWER")->toPlainText(), "\n+CSQ: 17,99\n\nOK\n");
    // Enter in the entry sends too.
    phone.answer = "\r\nOK\r\n";
    testsupport::typeInto(dialog, "AT_COMMAND", "AT+CPMS=\"SM\"");
    // Return in the entry sends the command just as the OK button does.
    QTest::keyClick(testsupport::child<QLineEdit>(dialog, "AT_COMMAND"), Qt::Key_Return);
    EXPECT_EQ(testsupport::child<QPlainTextEdit>(dialog, "AT_ANSWER")->toPlainText(), "\nOK\n");
    dialog->close();
  });
  fenum::TERMINAL(&phone);
  // After the window has closed, both commands are on record in order, the second with its quotes
  // doubled. Each ran at activity 4, and the global is back to 0.
  ASSERT_EQ(phone.calls.size(), 2u);
  EXPECT_EQ(phone.calls[0], "SetCommand(\"AT+CSQ\")");
  EXPECT_EQ(phone.calls[1], "SetCommand(\"AT+CPMS=\"\"SM\"\"\")");
  EXPECT_EQ(phone.activityDuringCall, (std::vector<int>{4, 4}));
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST_F(TerminalWindow, EmptyCommandSendsNothingAndKeepsTheLastAnswer) {
  FakeComponent phone;
  testsupport::Answers answers;
  testsupport::runWhenModal([&phone](QWidget* dialog) {
    testsupport::typeInto(dialog, "AT_COMMAND", "AT");
    testsupport::child<QPushButton>(dialog, "OK")->click();
    // The shown answer is saved so the check after the blank command can compare against it.
    const QString shown = testsupport::child<QPlainTextEdit>(dialog, "AT_ANSWER")->toPlainText();
    testsupport::typeInto(dialog, "AT_COMMAND", "   ");
    testsupport::child<QPushButton>(dialog, "OK")->click();
    EXPECT_EQ(testsupport::child<QPlainTextEdit>(dialog, "AT_ANSWER")->toPlainText(), shown);
    dialog->close();
  });
  fenum::TERMINAL(&phone);
  // Only the first command reached the component.
  EXPECT_EQ(phone.calls.size(), 1u);
}

TEST_F(TerminalWindow, WithoutAComponentTheButtonDoesNothing) {
  testsupport::Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    testsupport::typeInto(dialog, "AT_COMMAND", "AT+CSQ");
    testsupport::child<QPushButton>(dialog, "OK")->click();
    // Without a component the click neither closes the window nor writes an answer.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(testsupport::child<QPlainTextEdit>(dialog, "AT_ANSWER")->toPlainText(), "");
    dialog->close();
  });
  fenum::TERMINAL(nullptr);
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

}  // namespace
