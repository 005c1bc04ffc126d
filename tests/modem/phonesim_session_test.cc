// The component end to end against the virtual phone over its
// pseudo-terminal: connection with and without PIN, identity, inbox reading
// in both memories, clearing, sending, and the phone's fault switches.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "modem/automation.h"
#include "pdu_codec.h"
#include "phonesim_process.h"
#include "sms_object.h"

namespace {

using testing_modem::PhoneSim;

// The test's name keeps each PhoneSim folder apart, since PhoneSim builds the folder under the
// temporary directory from the process id and this name.
std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// The texts of the SMS-SUBMIT PDUs in sent.txt, concatenated parts joined.
struct SentMessage {
  std::string destination, text;
  // Stays -1 only until assigned; every entry pushed below takes the class from its decoded
  // submit.
  int messageClass = -1;
};
// Single-part submits go out in file order. A concatenated message goes out when its last missing
// part is read, so it lands at that part's position. A reference whose parts never all arrive
// yields nothing.
std::vector<SentMessage> decodeSent(const std::vector<std::string>& lines) {
  std::vector<SentMessage> out;
  // Keyed by reference, then by sequence number, so parts join in sequence order whatever order
  // the file holds: parts 2, 1, 3 of reference 5 join as 1+2+3 once the third is read.
  std::map<int, std::map<int, std::string>> parts;
  std::map<int, SentMessage> heads;
  for (const auto& l : lines) {
    auto s = pdu::decodeSubmit(l);
    // EXPECT rather than ASSERT, so an undecodable line is reported and skipped while the rest
    // still decode.
    EXPECT_TRUE(s) << l;
    if (!s) continue;
    if (!s->ud.concat || s->ud.concat->total == 1) {
      out.push_back({s->destination.text, s->ud.text, s->messageClass});
      continue;
    }
    const int ref = s->ud.concat->reference;
    parts[ref][s->ud.concat->sequence] = s->ud.text;
    // Rewritten by each part, so destination and class come from the latest part of that
    // reference.
    heads[ref] = {s->destination.text, "", s->messageClass};
    // Completion counts distinct sequence numbers against the total; a repeated sequence number
    // overwrites its entry and does not count twice.
    if (static_cast<int>(parts[ref].size()) == s->ud.concat->total) {
      SentMessage m = heads[ref];
      for (auto& [seq, t] : parts[ref]) m.text += t;
      out.push_back(m);
      parts.erase(ref);
    }
  }
  return out;
}

class PhoneSimSession : public ::testing::Test {
 protected:
  void SetUp() override {
    phone_ = std::make_unique<PhoneSim>(testName());
    object_ = automation::create("SMS_Project.SMS");
    // Explicit timeouts in milliseconds keep the tests where the phone hangs, vanishes or never
    // answers within seconds.
    smsmodem::Timeouts t;
    t.settleMs = 1000;
    t.commandMs = 3000;
    t.listingMs = 10000;
    t.promptMs = 3000;
    t.sendMs = 10000;
    t.terminalMs = 3000;
    // create returns the generic automation object. It is treated as an SmsObject to reach its
    // modem, so this depends on that name producing one.
    static_cast<smsmodem::SmsObject&>(*object_).modem().setTimeouts(t);
  }
  void TearDown() override {
    // killSMS runs before either reset, and the object goes before the phone. The component
    // therefore lets go of the line while the phone process and its folder still exist; PhoneSim's
    // destructor then stops the process and removes the folder.
    if (object_) call("killSMS()");
    object_.reset();
    phone_.reset();
  }
  void connection() {
    // Arguments: link path, 115200 baud, parity "N", 8 data bits, stop bits "1". The component
    // answers "1" when it accepts them.
    ASSERT_EQ(call("Modem_Connection(\"" + phone_->link() + "\",115200, \"N\", 8, \"1\")"), "1");
  }
  // An ASSERT failing in this helper returns only from the helper, as gtest does; the test body
  // goes on, and its own checks then fail.
  void connect(const std::vector<std::string>& switches = {}) {
    ASSERT_TRUE(phone_->start(switches));
    connection();
    // Its answer is unchecked. SimPinDialogue shows this setting meeting a phone that wants a PIN
    // and failing with 9008.
    call("Set_DisableCheckPIN(1)");
    ASSERT_EQ(call("Connect()"), "1") << call("getErrorDescription()");
    ASSERT_EQ(call("setMessageMemory(\"SM\")"), "1") << call("getErrorDescription()");
  }
  std::string call(const std::string& text) { return object_->call(text); }
  std::string code() { return call("getErrorcode()"); }
  std::string describe() { return call("getErrorDescription()"); }

  std::unique_ptr<PhoneSim> phone_;
  std::unique_ptr<automation::Object> object_;
};

TEST_F(PhoneSimSession, ConnectsAndAnswersIdentity) {
  connect();
  EXPECT_EQ(call("isConnected()"), "1");
  EXPECT_FALSE(call("getManufacturer()").empty());
  EXPECT_FALSE(call("getModel()").empty());
  EXPECT_FALSE(call("getRevision()").empty());
  EXPECT_FALSE(call("getIMEI()").empty());
  EXPECT_FALSE(call("getIMSI()").empty());
  EXPECT_FALSE(call("getNetWork()").empty());
  EXPECT_FALSE(call("getSMSC()").empty());
  // stoi throws on a non-numeric answer, and gtest reports that as a failure.
  const int percent = std::stoi(call("getSignalStrength()"));
  const int dbm = std::stoi(call("getSignalStrengthDB()"));
  EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;
  EXPECT_TRUE(dbm >= -113 && dbm <= -51) << dbm;
  const int battery = std::stoi(call("getBatteryLevel()"));
  EXPECT_TRUE(battery >= 0 && battery <= 100) << battery;
  EXPECT_EQ(call("SetCommand(\"AT\")"), "OK");
  EXPECT_NE(call("SetCommand(\"AT+CSQ\")").find("+CSQ:"), std::string::npos);
  call("Disconnect()");
  EXPECT_EQ(call("isConnected()"), "0");
}

TEST_F(PhoneSimSession, NoBatteryIsMinusOne) {
  connect({"--no-battery"});
  // A phone without battery support yields "-1" and leaves a non-zero error code.
  EXPECT_EQ(call("getBatteryLevel()"), "-1");
  EXPECT_NE(code(), "0");
}

TEST_F(PhoneSimSession, SimPinDialogue) {
  ASSERT_TRUE(phone_->start({"--pin", "2468"}));
  connection();
  call("Set_DisableCheckPIN(1)");
  EXPECT_EQ(call("Connect()"), "0");
  EXPECT_EQ(code(), "9008");
  call("Set_DelayAfterPIN(15000)");
  call("Set_DisableCheckPIN(0)");
  call("Set_SIMPIN(\"1111\")");
  // A wrong PIN gives code 16, and the description must not echo the PIN it was given.
  EXPECT_EQ(call("Connect()"), "0");
  EXPECT_EQ(code(), "16");
  EXPECT_EQ(describe().find("1111"), std::string::npos);
  call("Set_SIMPIN(\"2468\")");
  // The same object connects with the right PIN without a new Modem_Connection.
  EXPECT_EQ(call("Connect()"), "1") << describe();
  EXPECT_EQ(call("isConnected()"), "1");
}

TEST_F(PhoneSimSession, InboxRefreshReadsShortLongUcs2AndFlash) {
  const std::string longText =
      "Panjang: " + std::string(300, 'a') + " {braces} and [brackets] cost two septets €";
  // Six deliveries, but only five land in SM; the last goes to ME memory.
  ASSERT_TRUE(phone_->deliver("+6281234567", "Halo apa kabar?", {"--time", "2010-03-25 22:30:05+07"}));
  ASSERT_TRUE(phone_->deliver("+6281234568", longText));
  ASSERT_TRUE(phone_->deliver("+6281234569", "Привет, мир! 😀 " + std::string(80, 'z')));
  ASSERT_TRUE(phone_->deliver("0812999", "Flash!", {"--flash"}));
  ASSERT_TRUE(phone_->deliver("+6281234570", "already read", {"--read"}));
  ASSERT_TRUE(phone_->deliver("+6281234571", "in the phone", {"--memory", "ME"}));
  connect();

  // Mode 2 lists read and unread together. Indexes run from 1 to InboxCount, and indexes outside
  // that range (6, 0) answer with an empty string.
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "5");
  EXPECT_EQ(call("getSMS_Phone(1)"), "+6281234567");
  EXPECT_EQ(call("getSMS_Text(1)"), "Halo apa kabar?");
  EXPECT_EQ(call("getSMS_TimeStampRFC(1)"), "Thu, 25 Mar 2010 22:30:05 +0700");
  EXPECT_FALSE(call("getSMS_SMSC(1)").empty());
  // The text is longer than one message can hold, so this checks that the parts are joined.
  EXPECT_EQ(call("getSMS_Text(2)"), longText);
  EXPECT_EQ(call("getSMS_Text(3)"), "Привет, мир! 😀 " + std::string(80, 'z'));
  EXPECT_EQ(call("getSMS_Phone(4)"), "0812999");
  EXPECT_EQ(call("getSMS_Text(4)"), "Flash!");
  EXPECT_EQ(call("getSMS_Text(5)"), "already read");
  EXPECT_EQ(call("getSMS_Text(6)"), "");
  EXPECT_EQ(call("getSMS_Text(0)"), "");

  // Mode 1 lists read messages, so the count includes at least the one delivered with --read.
  ASSERT_EQ(call("InboxRefresh(1)"), "1") << describe();
  EXPECT_GE(std::stoi(call("InboxCount()")), 1);

  // Once the memory is switched, the next listing reads ME and finds only its one message.
  ASSERT_EQ(call("setMessageMemory(\"ME\")"), "1") << describe();
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), "in the phone");
}

TEST_F(PhoneSimSession, UnreadAndReadAreListedApart) {
  ASSERT_TRUE(phone_->deliver("+6281", "new one"));
  ASSERT_TRUE(phone_->deliver("+6282", "old one", {"--read"}));
  connect();
  // Mode 1 lists only the read message and mode 0 only the unread one.
  ASSERT_EQ(call("InboxRefresh(1)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), "old one");
  ASSERT_EQ(call("InboxRefresh(0)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), "new one");
}

TEST_F(PhoneSimSession, InboxClearKeepsIncompleteMessagesAndLaterArrivals) {
  ASSERT_TRUE(phone_->deliver("+6281", "complete"));
  pdu::DeliverOptions o;
  o.concatReference = 77;
  // 200 'p' fill more than one part, so the encoder splits them into two under reference 77.
  const auto parts = pdu::encodeDeliver("+6289", std::string(200, 'p'), o);
  ASSERT_EQ(parts.size(), 2u);
  {
    std::ofstream sm(phone_->state() / "SM.txt", std::ios::app);
    // Written straight into the phone's store as a status field followed by the PDU.
    sm << "0 " << parts[0].hex << "\n";  // the second part has not arrived yet
  }
  connect();
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  // The lone first part is held back: only the complete message is counted.
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), "complete");
  // It arrives after the listing, so InboxClear must leave it alone.
  ASSERT_TRUE(phone_->deliver("+6283", "arrived after the listing"));
  EXPECT_EQ(call("InboxClear()"), "1") << describe();

  const auto left = phone_->fileLines("SM.txt");
  // The incomplete part and the late arrival remain, with the part first.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_NE(left[0].find(parts[0].hex), std::string::npos);
  ASSERT_EQ(call("InboxRefresh(2)"), "1");
  ASSERT_EQ(call("InboxCount()"), "1");
  EXPECT_EQ(call("getSMS_Text(1)"), "arrived after the listing");
  // The second part arrives: the message is whole now.
  {
    std::ofstream sm(phone_->state() / "SM.txt", std::ios::app);
    sm << "0 " << parts[1].hex << "\n";
  }
  // With both parts stored, the message is whole and is counted beside the late arrival; the
  // joined one comes first.
  ASSERT_EQ(call("InboxRefresh(2)"), "1");
  ASSERT_EQ(call("InboxCount()"), "2");
  EXPECT_EQ(call("getSMS_Text(1)"), std::string(200, 'p'));
}

TEST_F(PhoneSimSession, SendsShortLongUcs2AndFlash) {
  connect();
  const std::string longText = std::string(350, 'L') + " end";
  const std::string ucs2 = "Grüße aus Jakarta 😀 " + std::string(70, 'u');
  // Inside the call text a quote is written twice, so the phone must receive one quote for each
  // pair.
  EXPECT_NE(call("SendSMS(\"08123456789\", \"short \"\"quoted\"\"\",0)"), "ERROR") << describe();
  EXPECT_NE(call("SendSMS(\"+628123456789\", \"" + longText + "\",0)"), "ERROR") << describe();
  EXPECT_NE(call("SendSMS(\"08123456789\", \"" + ucs2 + "\",0)"), "ERROR") << describe();
  // The last argument 1 asks for flash, which decodeSent sees as message class 0; the plain sends
  // must carry another class.
  EXPECT_NE(call("SendSMS(\"08123456789\", \"look now\",1)"), "ERROR") << describe();

  // sent.txt holds one SMS-SUBMIT PDU per line. decodeSent joins the long message's parts, so four
  // sends give four entries.
  const auto sent = decodeSent(phone_->fileLines("sent.txt"));
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].destination, "08123456789");
  EXPECT_EQ(sent[0].text, "short \"quoted\"");
  EXPECT_EQ(sent[1].destination, "+628123456789");
  EXPECT_EQ(sent[1].text, longText);
  EXPECT_EQ(sent[2].text, ucs2);
  EXPECT_EQ(sent[3].text, "look now");
  EXPECT_EQ(sent[3].messageClass, 0);
  EXPECT_NE(sent[0].messageClass, 0);
}

TEST_F(PhoneSimSession, RefusedSend) {
  connect({"--fail-send"});
  // A refused send answers "ERROR" with code 500 and leaves the connection up.
  EXPECT_EQ(call("SendSMS(\"0812\", \"x\",0)"), "ERROR");
  EXPECT_EQ(code(), "500");
  EXPECT_FALSE(describe().empty());
  EXPECT_EQ(call("isConnected()"), "1");
}

TEST_F(PhoneSimSession, CommandLineRoadSendsWithoutConnect) {
  ASSERT_TRUE(phone_->start());
  // There is no Connect here: after initSMS, the log settings and the line settings, SendSMS must
  // work on its own. The log folder is the phone's folder, so it is removed with it.
  call("initSMS(\"a\", \"b\", \"c\")");
  call("setLogType(1)");
  call("setLogFolder(\"" + phone_->dir().string() + "\")");
  connection();
  EXPECT_NE(call("SendSMS(\"0812\", \"from the command line\",0)"), "ERROR") << describe();
  // Called before reading sent.txt so the component is done with the line.
  call("killSMS()");
  const auto sent = decodeSent(phone_->fileLines("sent.txt"));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, "from the command line");
}

TEST_F(PhoneSimSession, HangingCommandTimesOutAndTheNextWorks) {
  connect({"--hang-on", "+CSQ"});
  // Only the first +CSQ is expected to hang. It times out as 9003, and the same query right after
  // gets an answer.
  EXPECT_EQ(call("getSignalStrength()"), "-1");
  EXPECT_EQ(code(), "9003");
  EXPECT_NE(call("getSignalStrength()"), "-1") << describe();
  EXPECT_EQ(call("isConnected()"), "1");
}

TEST_F(PhoneSimSession, PhoneThatStopsAnsweringIsNotConnected) {
  connect({"--hang-after", "8"});
  // Four AT commands go past the phone's --hang-after point, so isConnected must report 0, with
  // 9003 as the code.
  for (int i = 0; i < 4; ++i) call("SetCommand(\"AT\")");
  EXPECT_EQ(call("isConnected()"), "0");
  EXPECT_EQ(code(), "9003");
  EXPECT_EQ(call("killSMS()"), "1");
}

TEST_F(PhoneSimSession, VanishingPhoneThenNewPhone) {
  connect({"--vanish-after", "7"});
  std::string answer;
  // The phone vanishes during these ten calls. The last answer is empty with code 9002, and later
  // calls must not report a connection.
  for (int i = 0; i < 10; ++i) answer = call("getModel()");
  EXPECT_EQ(answer, "");
  EXPECT_EQ(code(), "9002") << describe();
  EXPECT_EQ(call("isConnected()"), "0");
  EXPECT_EQ(call("InboxRefresh(2)"), "0");
  EXPECT_EQ(call("killSMS()"), "1");
  phone_->stop();
  // Removing the old link means the link Connect opens next belongs to the new phone process.
  std::filesystem::remove(phone_->link());
  ASSERT_TRUE(phone_->start());
  // There is no new Modem_Connection; Connect is expected to reuse the line settings given before
  // killSMS.
  call("Set_DisableCheckPIN(1)");
  EXPECT_EQ(call("Connect()"), "1") << describe();
}

TEST_F(PhoneSimSession, UnsolicitedStormAndMalformedListedPdu) {
  ASSERT_TRUE(phone_->deliver("+6281", "first"));
  ASSERT_TRUE(phone_->deliver("+6282", std::string(200, 's')));
  ASSERT_TRUE(phone_->deliver("+6283", "third"));
  // Unsolicited lines and a malformed listed PDU must disturb neither the signal answer nor the
  // three real messages.
  connect({"--urc-storm", "--bad-pdu"});
  EXPECT_NE(call("getSignalStrength()"), "-1") << describe();
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  ASSERT_EQ(call("InboxCount()"), "3");
  EXPECT_EQ(call("getSMS_Text(1)"), "first");
  EXPECT_EQ(call("getSMS_Text(2)"), std::string(200, 's'));
  EXPECT_EQ(call("getSMS_Text(3)"), "third");
  EXPECT_EQ(call("InboxClear()"), "1") << describe();
  ASSERT_EQ(call("InboxRefresh(2)"), "1") << describe();
  EXPECT_EQ(call("InboxCount()"), "0");
}

TEST_F(PhoneSimSession, GarbageAnswersLoseNothing) {
  ASSERT_TRUE(phone_->deliver("+6281", "keep me"));
  connect({"--garbage", "+CSQ", "--garbage", "+CMGL"});
  EXPECT_EQ(call("getSignalStrength()"), "-1");
  EXPECT_EQ(code(), "9005");
  // A listing of garbage is a failure, not an empty inbox.
  EXPECT_EQ(call("InboxRefresh(2)"), "0");
  EXPECT_EQ(code(), "9005");
  EXPECT_EQ(call("InboxCount()"), "0");
  // Clearing after a failed listing answers "1" but deletes nothing; the single stored line stays.
  EXPECT_EQ(call("InboxClear()"), "1");
  EXPECT_EQ(phone_->fileLines("SM.txt").size(), 1u);
  EXPECT_EQ(call("isConnected()"), "1");
}

TEST_F(PhoneSimSession, TirvaCallShell) {
  ASSERT_TRUE(phone_->deliver("+6281", "line one\nline two \\ end"));
  ASSERT_TRUE(phone_->start());
  std::string out;
  const int status = testing_modem::runProgram(
      {testing_modem::binDir() + "/tirva-call",
       "Modem_Connection(\"" + phone_->link() + "\",115200, \"N\", 8, \"1\")", "Set_DisableCheckPIN(1)",
       "Connect()", "InboxRefresh(2)", "InboxCount()", "getSMS_Text(1)", "SetCommand(\"AT\")",
       "Connect(", "getErrorcode()", "killSMS()"},
      &out);
  EXPECT_EQ(status, 0);
  // Ten calls give ten lines. The text's newline comes out as backslash-n and its backslash is
  // doubled. The unclosed "Connect(" answers ERROR and leaves code 9006.
  EXPECT_EQ(out, "1\n1\n1\n1\n1\nline one\\nline two \\\\ end\nOK\nERROR\n9006\n1\n");
}

}  // namespace

namespace {

// Two programs, one port: while one tirva-call holds the virtual phone, a
// second is refused with the first one's process id; once the first is
// gone (killed in the middle of its call) a third connects.
TEST(PortOwner, TwoProgramsAtOnce) {
  PhoneSim phone(testName());
  ASSERT_TRUE(phone.start());
  const std::string call = testing_modem::binDir() + "/tirva-call";
  const std::string connection = "Modem_Connection(\"" + phone.link() + "\",115200, \"N\", 8, \"1\")";
  const std::string firstOut = (phone.dir() / "first.txt").string();
  testsupport::ProcessOptions o;
  // The first program writes its answers to a file, so the test can see when it has connected.
  o.output = firstOut;
  // The code the network never answers keeps the first program on the line.
  pid_t first = testsupport::startProgram({call, connection, "Set_DisableCheckPIN(1)", "Connect()",
                                           "SendUSSD(\"*999#\")", "killSMS()"},
                                          o);
  ASSERT_GT(first, 0);
  const auto connected = [&] {
    std::ifstream in(firstOut);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind at position 0 tests for a prefix: three "1" answers from Modem_Connection,
    // Set_DisableCheckPIN and Connect.
    return all.rfind("1\n1\n1\n", 0) == 0;
  };
  // Polls at most 500 times at 10 ms, about five seconds.
  for (int i = 0; i < 500 && !connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(connected());

  std::string out;
  EXPECT_EQ(testing_modem::runProgram({call, connection, "Set_DisableCheckPIN(1)", "Connect()", "getErrorcode()",
                                       "getErrorDescription()"},
                                      &out),
            0);
  // The second program's line settings are accepted, but Connect answers 0 with code 9001, and the
  // description names the first program's process id.
  EXPECT_EQ(out.rfind("1\n1\n0\n9001\n", 0), 0u) << out;
  EXPECT_NE(out.find("another program (process " + std::to_string(first) + ") holds it"), std::string::npos) << out;

  // Stopped while its USSD call still waits; the third program must then connect and release the
  // line, giving four "1" answers.
  testsupport::stopProgram(first, 2000);
  EXPECT_EQ(testing_modem::runProgram({call, connection, "Set_DisableCheckPIN(1)", "Connect()", "killSMS()"}, &out), 0);
  EXPECT_EQ(out, "1\n1\n1\n1\n");
}

}  // namespace
