// The call-text parser: the forms the program builds are accepted exactly,
// near-misses are refused with a reason, and the object answers "ERROR"
// with error code 9006 for them.
#include "call_text.h"

#include <gtest/gtest.h>

#include "modem/automation.h"

namespace smsmodem {
namespace {

// shape records each argument as S for quoted text or N for a number, keeping the exact blanks
// between them. A blank after the first comma and none after the second gives S, S,N.
struct Accepted {
  const char* text;
  const char* name;
  const char* shape;
  // Number arguments are not listed here, only the text ones.
  std::vector<std::string> texts;  // the text arguments, in order
};

// The rows show that a doubled quote inside a text stands for one quote. Commas, parentheses and
// CR LF inside quotes belong to the text. An empty text is allowed, and UTF-8 passes through
// unchanged.
const Accepted kAccepted[] = {
    {"Connect()", "Connect", "", {}},
    {"SendSMS(\"0812\", \"text\",0)", "SendSMS", "S, S,N", {"0812", "text"}},
    {"SendSMS(\"0812\", \"say \"\"hi\"\"\",1)", "SendSMS", "S, S,N", {"0812", "say \"hi\""}},
    {"SendSMS(\"0812\", \"\"\"\",0)", "SendSMS", "S, S,N", {"0812", "\""}},
    {"SendSMS(\"0812\", \"\",0)", "SendSMS", "S, S,N", {"0812", ""}},
    {"SendSMS(\"+6281\", \"line1\r\nline2, ) (\",0)", "SendSMS", "S, S,N", {"+6281", "line1\r\nline2, ) ("}},
    {"SendSMS(\"0812\", \"Grüße 😀\",0)", "SendSMS", "S, S,N", {"0812", "Grüße 😀"}},
    {"Modem_Connection(\"COM1\",9600, \"N\", 8, \"1\")", "Modem_Connection", "S,N, S, N, S",
     {"COM1", "N", "1"}},
    {"Modem_Connection(\"/dev/pts/5\",115200, \"E\", 7, \"1.5\")", "Modem_Connection",
     "S,N, S, N, S", {"/dev/pts/5", "E", "1.5"}},
    {"initSMS(\"a\", \"b\", \"c\")", "initSMS", "S, S, S", {"a", "b", "c"}},
    {"getSMS_Text(12)", "getSMS_Text", "N", {}},
    {"Set_DelayAfterPIN(15000)", "Set_DelayAfterPIN", "N", {}},
    {"SetCommand(\"AT+CPMS=\"\"SM\"\"\")", "SetCommand", "S", {"AT+CPMS=\"SM\""}},
};

TEST(CallText, AcceptsTheFormsTheProgramBuilds) {
  for (const Accepted& a : kAccepted) {
    CallParse p = parseCallText(a.text);
    // ASSERT stops at the first refused row, so an empty p.call is never dereferenced. p.error is
    // printed to say why the row was refused.
    ASSERT_TRUE(p.call) << a.text << ": " << p.error;
    EXPECT_EQ(p.call->name, a.name) << a.text;
    EXPECT_EQ(p.call->shape, a.shape) << a.text;
    std::vector<std::string> texts;
    for (const auto& arg : p.call->args)
      if (arg.isText) texts.push_back(arg.text);
    EXPECT_EQ(texts, a.texts) << a.text;
  }
}

TEST(CallText, NumbersAreDecimal) {
  // 2147483647 is the largest 32-bit signed value. 2147483648 is in the refused list, so a number
  // must fit that range.
  CallParse p = parseCallText("Set_DelayAfterPIN(2147483647)");
  ASSERT_TRUE(p.call);
  EXPECT_EQ(p.call->args[0].number, 2147483647);
}

TEST(CallText, RefusesNearMisses) {
  // Each entry must give no call and a non-empty error. Nothing may precede or follow the call,
  // not even a blank or a semicolon. Names may not start with a digit or contain a blank. Numbers
  // take only unsigned decimal digits, quotes must be double and closed, and text must be valid
  // UTF-8.
  const char* refused[] = {
      "",
      "Connect",
      "Connect(",
      "Connect() ",
      " Connect()",
      "Connect();",
      "Connect()Disconnect()",
      "SendSMS(\"0812\", \"text,0)",           // quote never closed
      "SendSMS(\"0812\", \"te\"xt\",0)",       // lone quote inside
      "SendSMS(\"0812\", \"text\",0",          // no closing parenthesis
      "SendSMS(\"0812\", \"text\",)",
      "SendSMS(\"0812\", \"text\",,0)",
      "SendSMS(\"0812\", 'text',0)",
      "getSMS_Text(-1)",
      "getSMS_Text(0x10)",
      "getSMS_Text(1.5)",
      "getSMS_Text(2147483648)",
      "getSMS_Text(99999999999999999999)",
      "1Connect()",
      "Con nect()",
      "SendSMS(\"0812\", \"\xff\xfe\",0)",     // not UTF-8
  };
  for (const char* r : refused) {
    CallParse p = parseCallText(r);
    EXPECT_FALSE(p.call) << r;
    EXPECT_FALSE(p.error.empty()) << r;
  }
}

TEST(CallText, TextWithNulByteStaysInsideItsQuotes) {
  // The length 18 is passed because the literal holds a NUL. Built from a plain char pointer, the
  // string would end after AT.
  const std::string t("SetCommand(\"AT\0X\")", 18);
  CallParse p = parseCallText(t);
  ASSERT_TRUE(p.call);
  EXPECT_EQ(p.call->args[0].text, std::string("AT\0X", 4));
}

// answer is what call() returns. code is what getErrorcode() must return right after that call.
struct ObjectCase {
  const char* text;
  const char* answer;
  int code;
};

TEST(SmsObject, WrongFormsAnswerErrorWithCode9006) {
  // A text whose form differs from the program's own shape answers ERROR with 9006. That covers a
  // blank more or less, a wrong argument kind or count, and an unknown or differently cased name.
  // A well-formed call with a value out of range gives 9007, for example parity Q, 9 data bits,
  // stop bits 3, baud 12345 or send flag 2. Lowercase parity m with stop bits 1.5 is accepted. No
  // Connect() is made, so calls that need the modem give 9002. SetCommand with CR LF in its text
  // gets 9007 rather than 9002, so that check runs first.
  const ObjectCase cases[] = {
      {"SendSMS(\"0812\",\"text\",0)", "ERROR", 9006},      // blank missing after the first comma
      {"SendSMS(\"0812\", \"text\", 0)", "ERROR", 9006},    // blank too many
      {"SendSMS(\"0812\", 5,0)", "ERROR", 9006},            // number for a text
      {"Modem_Connection(\"COM1\", 9600, \"N\", 8, \"1\")", "ERROR", 9006},
      {"Modem_Connection(\"COM1\",9600,\"N\",8,\"1\")", "ERROR", 9006},
      {"Connect(1)", "ERROR", 9006},
      {"connect()", "ERROR", 9006},
      {"DeleteEverything()", "ERROR", 9006},
      {"Connect(", "ERROR", 9006},
      {"InboxCount()", "0", 0},
      {"getSMS_Text(1)", "", 9007},
      {"InboxRefresh(3)", "0", 9007},
      {"setMessageMemory(\"XX\")", "0", 9007},
      {"Modem_Connection(\"COM1\",9600, \"Q\", 8, \"1\")", "0", 9007},
      {"Modem_Connection(\"COM1\",9600, \"N\", 9, \"1\")", "0", 9007},
      {"Modem_Connection(\"COM1\",9600, \"N\", 8, \"3\")", "0", 9007},
      {"Modem_Connection(\"COM1\",12345, \"N\", 8, \"1\")", "0", 9007},
      {"Modem_Connection(\"COM1\",9600, \"m\", 8, \"1.5\")", "1", 0},
      {"SendSMS(\"0812\", \"x\",2)", "ERROR", 9007},
      {"isConnected()", "0", 9002},
      {"SetCommand(\"AT\")", "", 9002},
      {"SetCommand(\"AT\r\nAT+CMGD=1,4\")", "", 9007},
      {"killSMS()", "1", 0},
  };
  auto object = automation::create("SMS_Project.SMS");
  ASSERT_TRUE(object);
  // One object serves all rows in order, so each call must replace the previous error state.
  // InboxCount() right after 9006 rows reads code 0.
  for (const ObjectCase& c : cases) {
    EXPECT_EQ(object->call(c.text), c.answer) << c.text;
    EXPECT_EQ(object->call("getErrorcode()"), std::to_string(c.code)) << c.text;
    const std::string description = object->call("getErrorDescription()");
    // The description must be empty exactly when the code is 0.
    EXPECT_EQ(description.empty(), c.code == 0) << c.text << ": " << description;
  }
}

TEST(SmsObject, ErrorTextsNeverShowThePin) {
  auto object = automation::create("SMS_Project.SMS");
  // The refused call text contains the PIN, and the description of the refusal must not repeat it.
  EXPECT_EQ(object->call("Set_SIMPIN(\"4321\"x)"), "ERROR");
  EXPECT_EQ(object->call("getErrorDescription()").find("4321"), std::string::npos);
}

TEST(AutomationHost, KnowsOnlyTheSmsComponent) {
  std::string why;
  EXPECT_TRUE(automation::create("SMS_Project.SMS", &why));
  // Component names are matched without regard to case. Any other name fails, and why must mention
  // it.
  EXPECT_TRUE(automation::create("sms_project.sms", &why));
  EXPECT_FALSE(automation::create("Excel.Application", &why));
  EXPECT_NE(why.find("Excel.Application"), std::string::npos);
}

}  // namespace
}  // namespace smsmodem
