// The component against scripted phones over a real pseudo-terminal: the
// PIN dialogue, unsolicited lines, a phone that stops answering, garbage,
// a refused send, a phone that disappears, text-mode fallback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "modem/automation.h"
#include "scripted_phone.h"
#include "sms_object.h"

namespace {

using testing_modem::lines;
using testing_modem::ScriptedPhone;
namespace fs = std::filesystem;

// A phone that answers like a well-behaved modem with echo on at power-up.
// Tests change single answers through `replies`.
struct GoodPhone {
  // The handler runs on the ScriptedPhone worker thread while tests call set() from the test
  // thread, so both take this lock.
  std::mutex mu;
  // Echo starts on, as at power-up. Only a line beginning with ATE0 turns it off; ATE1 never turns
  // it back on.
  bool echo = true;
  // Answers are looked up by the exact command text. Any command not listed gets a plain ERROR,
  // which is how a test notices an unexpected command.
  std::map<std::string, std::string> replies = {
      {"AT", lines({"OK"})},
      {"ATE0+CMEE=1", lines({"OK"})},
      {"AT+CPIN?", lines({"+CPIN: READY", "OK"})},
      {"AT+CMGF=0", lines({"OK"})},
      {"AT+CPMS=\"SM\"", lines({"+CPMS: 0,30,0,30,0,30", "OK"})},
      {"AT+CPMS=\"ME\"", lines({"+CPMS: 0,100,0,30,0,30", "OK"})},
      {"AT+CGMI", lines({"Tirva Test Phones", "OK"})},
      {"AT+CGMM", lines({"+CGMM: \"TP-1\"", "OK"})},
      {"AT+CSQ", lines({"+CSQ: 20,99", "OK"})},
      {"AT+CBC", lines({"+CBC: 0,80", "OK"})},
      {"AT+CSCA?", lines({"+CSCA: \"+6281100000\",145", "OK"})},
      {"AT+CNUM", lines({"OK"})},
      {"AT+COPS=3,0", lines({"OK"})},
      {"AT+COPS?", lines({"+COPS: 0,0,\"Tirva Net\",2", "OK"})},
  };
  std::string operator()(const std::string& line) {
    std::lock_guard<std::mutex> lock(mu);
    std::string out;
    // Body lines start with "<" ("<body>", "<cancel>") and are never echoed. Echo is tested before
    // the ATE0 check below, so the ATE0 line itself is still echoed back.
    if (echo && line.rfind("<", 0) != 0) out = line + "\r";
    if (line.rfind("ATE0", 0) == 0) echo = false;
    auto it = replies.find(line);
    out += it != replies.end() ? it->second : lines({"ERROR"});
    return out;
  }
  // Replaces one answer. Because the handler reads replies under the same lock, the change applies
  // from the next command line received.
  void set(const std::string& cmd, const std::string& reply) {
    std::lock_guard<std::mutex> lock(mu);
    replies[cmd] = reply;
  }
};

class ScriptedSession : public ::testing::Test {
 protected:
  // The folder name includes the test name as well as the process id, so each test has its own log
  // folder.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tirva-modem-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    object_ = automation::create("SMS_Project.SMS");
    smsmodem::Timeouts t;
    // Short enough that the timeout cases stay quick, long enough for a
    // loaded machine.
    t.settleMs = 500;
    t.commandMs = 2000;
    t.listingMs = 3000;
    t.promptMs = 1500;
    t.sendMs = 3000;
    t.terminalMs = 2000;
    // The cast assumes the object created for "SMS_Project.SMS" is an SmsObject; it is needed to
    // reach the modem's timeouts.
    static_cast<smsmodem::SmsObject&>(*object_).modem().setTimeouts(t);
  }
  // killSMS releases the port while the phone still exists. The object is dropped before the
  // phone, so nothing of the component outlives the pseudo-terminal.
  void TearDown() override {
    if (object_) object_->call("killSMS()");
    object_.reset();
    phone_.reset();
    fs::remove_all(dir_);
  }
  void start() {
    // Replaces any earlier phone; its destructor unplugs the old one. The new phone answers
    // through good_, so set() calls made before start() still apply.
    phone_ = std::make_unique<ScriptedPhone>([this](const std::string& l) { return good_(l); });
    EXPECT_EQ(call("Modem_Connection(\"" + phone_->path() + "\",115200, \"N\", 8, \"1\")"), "1");
  }
  std::string call(const std::string& text) { return object_->call(text); }
  std::string code() { return call("getErrorcode()"); }
  std::string logText(const fs::path& folder = {}) {
    std::ifstream in((folder.empty() ? dir_ : folder) / "smsmodem.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts exact matches among every line the phone has received, so tests can assert how often a
  // command was actually sent.
  int count(const std::string& command) {
    int n = 0;
    for (const auto& l : phone_->received()) n += l == command;
    return n;
  }

  fs::path dir_;
  GoodPhone good_;
  std::unique_ptr<ScriptedPhone> phone_;
  std::unique_ptr<automation::Object> object_;
};

TEST_F(ScriptedSession, ConnectsAndReadsThePhone) {
  start();
  EXPECT_EQ(call("Connect()"), "1");
  EXPECT_EQ(code(), "0");
  EXPECT_EQ(call("isConnected()"), "1");
  EXPECT_EQ(call("getManufacturer()"), "Tirva Test Phones");
  EXPECT_EQ(call("getModel()"), "TP-1");
  // +CSQ 20 is scaled against the maximum of 31: 20 × 100 / 31 ≈ 64.5, which rounds to 65. In
  // decibels the value is -113 + 2 × 20 = -73.
  EXPECT_EQ(call("getSignalStrength()"), "65");
  EXPECT_EQ(call("getSignalStrengthDB()"), "-73");
  EXPECT_EQ(call("getBatteryLevel()"), "80");
  EXPECT_EQ(call("getNetWork()"), "Tirva Net");
  EXPECT_EQ(call("getSMSC()"), "+6281100000");
  // AT+CNUM answers only OK, so the own number is empty. AT+CGMR is not in the table, so the phone
  // answers ERROR, the revision is empty and the error code is set.
  EXPECT_EQ(call("getOwnNumber()"), "");
  EXPECT_EQ(call("getRevision()"), "");  // refused by this phone
  EXPECT_NE(code(), "0");
  EXPECT_EQ(call("SetCommand(\"AT\")"), "OK");
  // SetCommand returns the answer lines without the CRLF framing around them, joined by CRLF,
  // final result included.
  EXPECT_EQ(call("SetCommand(\"AT+CSQ\")"), "+CSQ: 20,99\r\nOK");
}

TEST_F(ScriptedSession, KillReleasesThePort) {
  start();
  ASSERT_EQ(call("Connect()"), "1");
  smsmodem::OpenResult meanwhile = smsmodem::openSerial(phone_->path(), smsmodem::LineSettings{});
  // This shows that the component holds the line exclusively after Connect, like the busy case in
  // the port tests.
  EXPECT_FALSE(meanwhile.port);  // held by the component
  EXPECT_EQ(call("killSMS()"), "1");
  smsmodem::OpenResult after = smsmodem::openSerial(phone_->path(), smsmodem::LineSettings{});
  EXPECT_TRUE(after.port) << after.error.description;
  if (after.port) after.port->close();
  // The object stays usable after killSMS.
  EXPECT_EQ(call("Connect()"), "1");
}

TEST_F(ScriptedSession, TextsLeftInUcs2ByAnotherProgramAreRead) {
  // gammu and others leave AT+CSCS="UCS2" set on the device.
  good_.set("AT+CSCA?", lines({"+CSCA: \"002B0036003200380031003100300030\",145", "OK"}));
  good_.set("AT+CNUM", lines({"+CNUM: \"\",\"08123456\",129", "OK"}));
  good_.set("AT+COPS?", lines({"+COPS: 0,0,\"00540065006C006B006F006D00730065006C\",2", "OK"}));
  start();
  ASSERT_EQ(call("Connect()"), "1");
  EXPECT_EQ(call("getSMSC()"), "+6281100");
  // The number is all hex digits with a length divisible by four, yet it comes back unchanged, so
  // plain digit strings are not taken for UCS2.
  EXPECT_EQ(call("getOwnNumber()"), "08123456");
  EXPECT_EQ(call("getNetWork()"), "Telkomsel");
}

TEST_F(ScriptedSession, UnknownSignalAndBatteryAreMinusOne) {
  // 99 is the "unknown" value of +CSQ and becomes -1 in both percent and decibels.
  good_.set("AT+CSQ", lines({"+CSQ: 99,99", "OK"}));
  start();
  ASSERT_EQ(call("Connect()"), "1");
  EXPECT_EQ(call("getSignalStrength()"), "-1");
  EXPECT_EQ(call("getSignalStrengthDB()"), "-1");
  good_.set("AT+CBC", lines({"+CME ERROR: 4"}));
  EXPECT_EQ(call("getBatteryLevel()"), "-1");
  // The number in +CME ERROR becomes the error code, and the description is looked up from it.
  EXPECT_EQ(code(), "4");
  EXPECT_NE(call("getErrorDescription()").find("not supported"), std::string::npos);
}

TEST_F(ScriptedSession, PinIsGivenAndNeverLogged) {
  int asked = 0;
  good_.set("AT+CPIN=\"1234\"", lines({"OK"}));
  start();
  // SIM PIN first, then busy once after the PIN, then ready.
  phone_ = std::make_unique<ScriptedPhone>([this, &asked](const std::string& l) {
    if (l == "AT+CPIN?") {
      ++asked;
      if (asked == 1) return lines({"+CPIN: SIM PIN", "OK"});
      if (asked == 2) return lines({"+CME ERROR: 14"});
      return lines({"+CPIN: READY", "OK"});
    }
    return good_(l);
  });
  EXPECT_EQ(call("Modem_Connection(\"" + phone_->path() + "\",115200, \"N\", 8, \"1\")"), "1");
  EXPECT_EQ(call("setLogType(2)"), "1");
  EXPECT_EQ(call("setLogFolder(\"" + dir_.string() + "\")"), "1");
  call("Set_DelayAfterPIN(15000)");
  call("Set_DisableCheckPIN(0)");
  call("Set_SIMPIN(\"1234\")");
  EXPECT_EQ(call("Connect()"), "1") << call("getErrorDescription()");
  // The busy answer after the PIN must lead to another query, not to sending the PIN again.
  EXPECT_EQ(count("AT+CPIN=\"1234\""), 1);
  const std::string log = logText();
  // The PIN is masked in the log as "****". The log file must not be readable by others.
  EXPECT_NE(log.find("AT+CPIN=****"), std::string::npos);
  EXPECT_EQ(log.find("1234"), std::string::npos);
  EXPECT_EQ(fs::status(dir_ / "smsmodem.log").permissions() & fs::perms::others_read,
            fs::perms::none);
}

TEST_F(ScriptedSession, SecretsTypedInTheTerminalNeverShow) {
  start();
  const fs::path logFolder = dir_ / "state" / "tirva";
  EXPECT_EQ(call("setLogType(2)"), "1");
  EXPECT_EQ(call("setLogFolder(" + automation::quotedText(logFolder.string()) + ")"), "1");
  ASSERT_EQ(call("Connect()"), "1");
  // The phone answers ERROR to each, so each also becomes the error text.
  for (const char* command : {"AT+CPIN =4321", "AT+CPIN= 4321", "AT+CPWD = \"SC\",\"4321\",\"9999\"",
                              "AT+CLCK=\"SC\",0,\"4321\"", "AT^CPIN=\"4321\"", "at+cpin=43 21"}) {
    call("SetCommand(" + automation::quotedText(command) + ")");
    const std::string description = call("getErrorDescription()");
    EXPECT_NE(description.find("****"), std::string::npos) << command;
    EXPECT_EQ(description.find("4321"), std::string::npos) << command;
    EXPECT_EQ(description.find("43 21"), std::string::npos) << command;
  }
  // A call with an extra argument is refused as a call text of the wrong form. Even that error
  // text must not repeat the secret.
  EXPECT_EQ(call("SetCommand(\"AT+CPIN=4321\", 1)"), "ERROR");  // a call text of the wrong form
  EXPECT_EQ(call("getErrorDescription()").find("4321"), std::string::npos) << call("getErrorDescription()");
  const std::string log = logText(logFolder);
  // Everything after '=' is replaced, quoted arguments included, and the spacing before '=' is
  // kept.
  EXPECT_NE(log.find("AT+CPWD =****"), std::string::npos);
  for (const char* secret : {"4321", "9999", "43 21"}) EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  // Both the log folder and its newly created parent must be owner-only (rwx for the owner,
  // nothing for group or others).
  for (const fs::path& folder : {logFolder, logFolder.parent_path()})
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
}

TEST_F(ScriptedSession, WrongPinIsTriedOnlyOnce) {
  good_.set("AT+CPIN?", lines({"+CPIN: SIM PIN", "OK"}));
  good_.set("AT+CPIN=\"9999\"", lines({"+CME ERROR: 16"}));
  start();
  call("Set_DisableCheckPIN(0)");
  call("Set_SIMPIN(\"9999\")");
  // +CME ERROR: 16 refuses the PIN. The count of one shows a refused PIN is never retried, and the
  // description must not contain it.
  EXPECT_EQ(call("Connect()"), "0");
  EXPECT_EQ(code(), "16");
  EXPECT_EQ(count("AT+CPIN=\"9999\""), 1);
  EXPECT_EQ(call("getErrorDescription()").find("9999"), std::string::npos);
}

TEST_F(ScriptedSession, PinRequiredButNotConfigured) {
  good_.set("AT+CPIN?", lines({"+CPIN: SIM PIN", "OK"}));
  start();
  call("Set_DisableCheckPIN(1)");
  EXPECT_EQ(call("Connect()"), "0");
  // With PIN checking disabled and no PIN given, a PIN request fails with 9008, and the object
  // reports itself unconnected.
  EXPECT_EQ(code(), "9008");
  EXPECT_EQ(call("isConnected()"), "0");
}

// The same object calls Connect again after each failure. A PUK request also gives 9008, and "+CME
// ERROR:" with no number still leaves a non-zero code.
TEST_F(ScriptedSession, NoSimAndPuk) {
  good_.set("AT+CPIN?", lines({"+CME ERROR: 10"}));
  start();
  EXPECT_EQ(call("Connect()"), "0");
  EXPECT_EQ(code(), "10");
  EXPECT_NE(call("getErrorDescription()").find("SIM not inserted"), std::string::npos);
  good_.set("AT+CPIN?", lines({"+CPIN: SIM PUK", "OK"}));
  EXPECT_EQ(call("Connect()"), "0");
  EXPECT_EQ(code(), "9008");
  good_.set("AT+CPIN?", lines({"+CME ERROR:"}));
  EXPECT_EQ(call("Connect()"), "0");
  EXPECT_NE(code(), "0");
}

TEST_F(ScriptedSession, SilentPhoneTimesOut) {
  // The phone receives every command but never answers, so Connect runs into its command timeout,
  // reported as 9003. killSMS still succeeds afterwards.
  phone_ = std::make_unique<ScriptedPhone>([](const std::string&) { return std::string(); });
  call("Modem_Connection(\"" + phone_->path() + "\",9600, \"N\", 8, \"1\")");
  EXPECT_EQ(call("Connect()"), "0");
  EXPECT_EQ(code(), "9003");
  EXPECT_EQ(call("killSMS()"), "1");
}

TEST_F(ScriptedSession, UnsolicitedLinesBetweenAnswerLines) {
  // Unsolicited lines (^RSSI, +CMTI, RING, +CREG, ^BOOT) sit before, between and after the answer
  // lines. They must be skipped, and the real answer must still be found.
  good_.set("AT+CSQ", "\r\n^RSSI:14\r\n\r\n+CMTI: \"SM\",3\r\n\r\n+CSQ: 20,99\r\nRING\r\n\r\nOK\r\n");
  good_.set("AT+CGMI", "\r\n+CREG: 1\r\nTirva Test Phones\r\n^BOOT:1,0\r\nOK\r\n");
  start();
  ASSERT_EQ(call("Connect()"), "1");
  EXPECT_EQ(call("getSignalStrengthDB()"), "-73");
  EXPECT_EQ(call("getManufacturer()"), "Tirva Test Phones");
}

TEST_F(ScriptedSession, PhoneStopsAnsweringMidCommandThenRecovers) {
  start();
  ASSERT_EQ(call("Connect()"), "1");
  // The answer line arrives but no final result follows, so the call times out with 9003.
  good_.set("AT+CSQ", "\r\n+CSQ: 20,99\r\n");  // no final result
  EXPECT_EQ(call("getSignalStrength()"), "-1");
  EXPECT_EQ(code(), "9003");
  good_.set("AT+CSQ", lines({"+CSQ: 31,99", "OK"}));
  // 31 gives 100, not the 65 that the stale 20 would give. So a line left over from the timed-out
  // command is not taken as the next answer, and the code returns to 0.
  EXPECT_EQ(call("getSignalStrength()"), "100");
  EXPECT_EQ(code(), "0");
}

TEST_F(ScriptedSession, GarbageAnswers) {
  start();
  ASSERT_EQ(call("Connect()"), "1");
  good_.set("AT+CGMM", std::string("\r\n\x01\x02\xff\xfe garbage\r\n", 15));
  // Control and high bytes without a final result time out with 9003. An unparseable +CSQ answer
  // followed by OK only gives -1. Neither case drops the connection.
  EXPECT_EQ(call("getModel()"), "");
  EXPECT_EQ(code(), "9003");
  good_.set("AT+CSQ", lines({"+CSQ: what", "OK"}));
  EXPECT_EQ(call("getSignalStrength()"), "-1");
  EXPECT_EQ(call("isConnected()"), "1");
}

TEST_F(ScriptedSession, PhoneDisappearsAndComesBack) {
  start();
  ASSERT_EQ(call("Connect()"), "1");
  // Closing the master makes the component's next read see the device gone, reported as 9002.
  // After that, the object reports itself unconnected, a send returns ERROR and SetCommand returns
  // nothing.
  phone_->unplug();
  EXPECT_EQ(call("getModel()"), "");
  EXPECT_EQ(code(), "9002");
  EXPECT_EQ(call("isConnected()"), "0");
  EXPECT_EQ(call("SendSMS(\"0812\", \"x\",0)"), "ERROR");
  EXPECT_EQ(call("SetCommand(\"AT\")"), "");
  EXPECT_EQ(call("killSMS()"), "1");
  // A phone on a new line: the same object connects again.
  start();
  EXPECT_EQ(call("Connect()"), "1");
  EXPECT_EQ(call("isConnected()"), "1");
}

TEST_F(ScriptedSession, RefusedSendReportsTheCmsCode) {
  phone_ = std::make_unique<ScriptedPhone>([this](const std::string& l) {
    // The phone gives the prompt, then refuses the body with +CMS ERROR: 500. The CMS number
    // becomes the error code, and the connection stays up.
    if (l.rfind("AT+CMGS=", 0) == 0) return std::string("\r\n> ");
    if (l.rfind("<body>", 0) == 0) return lines({"+CMS ERROR: 500"});
    return good_(l);
  });
  call("Modem_Connection(\"" + phone_->path() + "\",115200, \"N\", 8, \"1\")");
  ASSERT_EQ(call("Connect()"), "1");
  EXPECT_EQ(call("SendSMS(\"08123456789\", \"halo\",0)"), "ERROR");
  EXPECT_EQ(code(), "500");
  EXPECT_NE(call("getErrorDescription()").find("unknown error"), std::string::npos);
  EXPECT_EQ(call("isConnected()"), "1");
}

TEST_F(ScriptedSession, SendWithoutConnectAsTheCommandLineDoes) {
  std::string body;
  phone_ = std::make_unique<ScriptedPhone>([this, &body](const std::string& l) {
    if (l.rfind("AT+CMGS=", 0) == 0) return std::string("\r\n> ");
    if (l.rfind("<body>", 0) == 0) {
      body = l.substr(6);
      return lines({"+CMGS: 42", "OK"});
    }
    return good_(l);
  });
  // There is no Connect call. After initSMS, setLogType and Modem_Connection, SendSMS connects by
  // itself and returns the message reference from +CMGS.
  call("initSMS(\"a\", \"b\", \"c\")");
  call("setLogType(1)");
  call("Modem_Connection(\"" + phone_->path() + "\",115200, \"N\", 8, \"1\")");
  // Inside the call text a doubled quote stands for one quote character in the message.
  EXPECT_EQ(call("SendSMS(\"08123456789\", \"say \"\"hi\"\"\",0)"), "42");
  EXPECT_EQ(code(), "0");
  EXPECT_FALSE(body.empty());
  // The body is PDU hex: upper-case hex digits only.
  EXPECT_EQ(body.find_first_not_of("0123456789ABCDEF"), std::string::npos) << body;
  // The length given to AT+CMGS is the TPDU length of the body.
  for (const auto& l : phone_->received())
    if (l.rfind("AT+CMGS=", 0) == 0) {
      const int length = std::stoi(l.substr(8));
      const int smsc = std::stoi(body.substr(0, 2), nullptr, 16);
      // The body is counted in octets, and its first octet gives the length of the SMSC part. For
      // example, a body of 40 hex digits starting "00" is 20 octets = 1 + 0 + 19, so AT+CMGS must
      // say 19.
      EXPECT_EQ(static_cast<int>(body.size()) / 2, 1 + smsc + length);
    }
}

TEST_F(ScriptedSession, PromptThatNeverComesIsCancelled) {
  phone_ = std::make_unique<ScriptedPhone>([this](const std::string& l) {
    // The phone never sends "> ", so the send times out with 9003 and leaves the connection up.
    if (l.rfind("AT+CMGS=", 0) == 0) return std::string();
    return good_(l);
  });
  call("Modem_Connection(\"" + phone_->path() + "\",115200, \"N\", 8, \"1\")");
  EXPECT_EQ(call("SendSMS(\"0812\", \"x\",0)"), "ERROR");
  EXPECT_EQ(code(), "9003");
  EXPECT_EQ(call("isConnected()"), "1");
}

TEST_F(ScriptedSession, TerminalCommandThatChangesTheSessionIsUndoneBeforeTheNextOperation) {
  start();
  ASSERT_EQ(call("Connect()"), "1");
  good_.set("ATE1", lines({"OK"}));
  // This GoodPhone keeps echo off, but the component still sends ATE0+CMEE=1 again before its next
  // operation. The count checks that this happens exactly once.
  EXPECT_EQ(call("SetCommand(\"ATE1\")"), "OK");
  const int before = count("ATE0+CMEE=1");
  EXPECT_EQ(call("getManufacturer()"), "Tirva Test Phones");
  EXPECT_EQ(count("ATE0+CMEE=1"), before + 1);
  EXPECT_EQ(call("SetCommand(\"AT+FOO\")"), "ERROR");
  // AT+FOO gets a plain ERROR with no number, which gives code 9004.
  EXPECT_EQ(code(), "9004");
}

TEST_F(ScriptedSession, ChainedInitRefusedFallsBackToSingleCommands) {
  // The chained init is refused, so each part is sent once on its own.
  good_.set("ATE0+CMEE=1", lines({"ERROR"}));
  good_.set("ATE0", lines({"OK"}));
  good_.set("AT+CMEE=1", lines({"OK"}));
  start();
  EXPECT_EQ(call("Connect()"), "1");
  EXPECT_EQ(count("ATE0"), 1);
  EXPECT_EQ(count("AT+CMEE=1"), 1);
}

TEST_F(ScriptedSession, TextModeFallback) {
  // PDU mode is refused with +CMS ERROR: 303, so the component uses text mode. In text mode it
  // lists with AT+CMGL="ALL" and sends with a quoted number and the plain body.
  good_.set("AT+CMGF=0", lines({"+CMS ERROR: 303"}));
  good_.set("AT+CMGF=1", lines({"OK"}));
  good_.set("AT+CMGL=\"ALL\"",
            lines({"+CMGL: 1,\"REC READ\",\"+6281234\",,\"10/03/25,22:30:05+28\"", "Hello there",
                   "+CMGL: 2,\"STO SENT\",\"+6281234\",,", "not mine", "OK"}));
  std::string body;
  phone_ = std::make_unique<ScriptedPhone>([this, &body](const std::string& l) {
    if (l == "AT+CMGS=\"0812\"") return std::string("\r\n> ");
    if (l.rfind("<body>", 0) == 0) {
      body = l.substr(6);
      return lines({"+CMGS: 7", "OK"});
    }
    return good_(l);
  });
  call("Modem_Connection(\"" + phone_->path() + "\",115200, \"N\", 8, \"1\")");
  ASSERT_EQ(call("Connect()"), "1");
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << call("getErrorDescription()");
  // The "STO SENT" entry is not counted, so InboxRefresh(2) keeps received messages only.
  EXPECT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Phone(1)"), "+6281234");
  EXPECT_EQ(call("getSMS_Text(1)"), "Hello there");
  // The zone "+28" is in quarter hours: 28 × 15 = 420 minutes, which gives +0700. The year "10"
  // becomes 2010.
  EXPECT_EQ(call("getSMS_TimeStampRFC(1)"), "Thu, 25 Mar 2010 22:30:05 +0700");
  EXPECT_EQ(call("SendSMS(\"0812\", \"plain\",0)"), "7");
  EXPECT_EQ(body, "plain");
}

TEST_F(ScriptedSession, LogRowsAndTrimming) {
  start();
  EXPECT_EQ(call("GetLogSize()"), "0");
  // Before a log folder is set, the log has no rows and trimming returns 0.
  EXPECT_EQ(call("SetLogRowTo(100)"), "0");  // no folder yet
  EXPECT_EQ(call("setLogFolder(\"" + (dir_ / "state" / "tirva").string() + "\")"), "1");
  call("setLogType(2)");
  ASSERT_EQ(call("Connect()"), "1");
  for (int i = 0; i < 60; ++i) call("SetCommand(\"AT\")");
  const int rows = std::stoi(call("GetLogSize()"));
  // Connecting also writes rows, so sixty AT commands leave more than sixty.
  EXPECT_GT(rows, 60);
  EXPECT_EQ(call("SetLogRowTo(50)"), "1");
  EXPECT_EQ(call("GetLogSize()"), "50");
  EXPECT_EQ(call("SetLogRowTo(100)"), "1");
  // Trimming to a larger count does not grow the log.
  EXPECT_EQ(call("GetLogSize()"), "50");
}

}  // namespace

namespace {

// Whatever a phone answers instead of success — a number, a standard text
// in any case, a text no table knows, "+CME ERROR: 0", a plain ERROR, a
// vendor's COMMAND NOT SUPPORT, or nothing — every refused call leaves an
// error code other than 0.
TEST_F(ScriptedSession, EveryRefusedCallLeavesAnErrorCode) {
  // Refusals with a number, with a known text in any case, with an unknown text, with code 0, with
  // no code at all, a plain ERROR and a vendor text.
  const std::string refusals[] = {
      lines({"+CME ERROR: 3"}),           lines({"+CME ERROR: operation not allowed"}),
      lines({"+CMS ERROR: Memory Full"}), lines({"+CME ERROR: phone failure"}),
      lines({"+CME ERROR: 0"}),           lines({"+CME ERROR: Vendor Says No"}),
      lines({"+CMS ERROR:"}),             lines({"ERROR"}),
      lines({"COMMAND NOT SUPPORT"}),
  };
  struct Operation {
    const char* command;  // the command the phone refuses
    const char* call;     // the call that sends it
    const char* failure;  // its answer when it fails
  };
  // Each entry gives the command refused, the call that sends it, and the value that call must
  // return when refused.
  const Operation operations[] = {
      {"AT+CPMS=\"ME\"", "setMessageMemory(\"ME\")", "0"},
      {"AT+CMGL=4", "InboxRefresh(2)", "0"},
      {"AT+CGMM", "getModel()", ""},
      {"AT+CSQ", "getSignalStrength()", "-1"},
      {"AT+CSCA?", "getSMSC()", ""},
      {"AT+CPBS=\"SM\"", "PhonebookRefresh(\"SM\")", "0"},
      {"AT+CUSD=1", "SetCommand(\"AT+CUSD=1\")", ""},
  };
  start();
  ASSERT_EQ(call("Connect()"), "1");
  for (const std::string& refusal : refusals) {
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::string(op.call) + " answered " + refusal);
      good_.set(op.command, refusal);
      const std::string answer = call(op.call);
      // SetCommand returns the phone's text as it came, so only its error code is checked.
      if (std::string(op.call).rfind("SetCommand", 0) != 0) {
        EXPECT_EQ(answer, op.failure);
      }
      EXPECT_NE(code(), "0");
      EXPECT_FALSE(call("getErrorDescription()").empty());
      // Sets the command back to a plain ERROR after each round. The next round sets its own
      // refusal before calling, so this leftover answer is never what a round tests.
      good_.set(op.command, lines({"ERROR"}));
    }
  }
  // Connecting, refused at each of its steps.
  for (const char* step : {"AT+CPIN?", "AT+CMGF=0"}) {
    for (const std::string& refusal : {lines({"+CME ERROR: SIM failure"}), lines({"+CME ERROR: 0"}),
                                       lines({"+CMS ERROR: ME failure"})}) {
      SCOPED_TRACE(std::string(step) + " answered " + refusal);
      good_.set(step, refusal);
      // AT+CMGF=1 is refused too, so the text-mode fallback cannot rescue a refused AT+CMGF=0.
      good_.set("AT+CMGF=1", lines({"ERROR"}));
      EXPECT_EQ(call("Connect()"), "0");
      EXPECT_NE(code(), "0");
    }
    // Restores the step's working answer before the next step, so the next step is the only one
    // refused.
    good_.set(step, step == std::string("AT+CPIN?") ? lines({"+CPIN: READY", "OK"}) : lines({"OK"}));
  }
}

}  // namespace

namespace {

// USSD answers in the shapes modems give them: before their OK, after it
// in a later read, a menu whose lines break inside the quotes, and a modem
// left in UCS2 by another program.
TEST_F(ScriptedSession, UssdAnswersBeforeAndAfterOk) {
  // An IRA character set means requests are sent as plain text.
  good_.set("AT+CSCS?", lines({"+CSCS: \"IRA\"", "OK"}));
  good_.set("AT+CUSD=1,\"*888#\",15", lines({"+CUSD: 0,\"Pulsa Rp5000\",15", "OK"}));
  // The network's answer comes after OK, and its quoted menu breaks across lines with both CRLF
  // and LF. The result joins the lines with LF.
  good_.set("AT+CUSD=1,\"*123#\",15", lines({"OK"}) + "\r\n+CUSD: 1,\"Menu:\r\n1 Paket\n2 Pulsa\",15\r\n");
  good_.set("AT+CUSD=1,\"1\",15", lines({"OK"}));
  good_.set("AT+CUSD=2", lines({"OK"}));
  start();
  ASSERT_EQ(call("Connect()"), "1");
  EXPECT_EQ(call("SendUSSD(\"*888#\")"), "Pulsa Rp5000");
  EXPECT_EQ(call("SendUSSD(\"*123#\")"), "Menu:\n1 Paket\n2 Pulsa");
  // Status 1 in +CUSD means the network keeps the session open.
  EXPECT_EQ(call("getUSSDSessionOpen()"), "1");
  // The network's answer comes a while after the OK, in pieces.
  std::thread later([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    phone_->push("\r\n+CUSD: 0,\"Paket aktif,");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    phone_->push(" terima kasih\",15\r\n");
  });
  EXPECT_EQ(call("SendUSSD(\"1\")"), "Paket aktif, terima kasih");
  later.join();
  EXPECT_EQ(call("getUSSDSessionOpen()"), "0");

  good_.set("AT+CSCS?", lines({"+CSCS: \"UCS2\"", "OK"}));
  good_.set("AT+CUSD=1,\"002A0038003800380023\",15", lines({"OK", "+CUSD: 0,\"00530061006C0064006F\",15"}));
  EXPECT_EQ(call("SendUSSD(\"*888#\")"), "Saldo");
  // In UCS2 the request is sent as hex. The count of the plain request stays at one, from the
  // first *888#, so the second was not sent plain.
  EXPECT_EQ(count("AT+CUSD=1,\"*888#\",15"), 1);
}

}  // namespace
