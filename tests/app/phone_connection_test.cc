// The main window's phone routines against the real component and the
// virtual phone on a pseudo-terminal (connection, PIN, a missing phone, a
// port held by another program, a phone that goes away), and against a
// scripted component for the cases a phone cannot easily produce (log
// trimming that fails, probe answers, the busy marker).
#include "phone_connection.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>

#include "app_test_support.h"
#include "ledra/globals.h"
#include "modem/phonesim_process.h"
#include "support/gui.h"
#include "support/temp_dir.h"

namespace {

namespace glo = ledra::glo;
using MessageIcon = framework::Icon;
using tirva::PhoneConnection;

// One message box as the routines asked for it; buttons holds the labels joined by '|' (as in
// "&OK|&Info"), and defaultButton is the 1-based button pressed by Enter.
struct Shown {
  std::string text;
  MessageIcon icon;
  std::string buttons;
  int defaultButton;
};

// Records what the routines do to their window and answers messages with a
// queue of buttons (1 when empty).
// The wait cursor is the application's override cursor.
int waitDepth() { return QGuiApplication::overrideCursor() ? 1 : 0; }

// The remaining answers are fixed: idleSeconds() returns the idle field, the init call text is
// constant, and the connection call text is rebuilt from the modem globals on each call, so it
// follows whatever a test sets there.
class RecordingUi : public tirva::SilentWindowUi {
 public:
  std::vector<std::string> prompts, statuses, logs, answers;
  std::vector<Shown> messages;
  std::deque<int> buttons;
  // Far above the idle seconds the probe needs (FiveIdleSeconds probes at 5, UserAtWork at 4 does
  // not), so probing is allowed unless a test lowers it; -1 and 0 also keep the probe from
  // running.
  int idle = 100;
  std::string logFolder;

  void setPhonePrompt(const std::string& t) override { prompts.push_back(t); }
  void setStatusText(const std::string& t) override { statuses.push_back(t); }
  // Every message is recorded before it is answered, so a test can check the text even when the
  // queue has run dry and 1 is returned.
  int message(const std::string& text, MessageIcon icon, const std::string& b, int def) override {
    messages.push_back({text, icon, b, def});
    if (buttons.empty()) return 1;
    const int answer = buttons.front();
    buttons.pop_front();
    return answer;
  }
  void writeLog(const std::string& line) override { logs.push_back(line); }
  void setTerminalAnswer(const std::string& t) override { answers.push_back(t); }
  int idleSeconds() override { return idle; }
  std::string componentLogFolder() override { return logFolder; }
  std::string initCallText() override { return "initSMS(\"a\",\"b\",\"c\")"; }
  // With the fixture's globals this gives Modem_Connection("COM1",115200, "N", 8, "1"), byte for
  // byte the text the order tests expect, spaces included.
  std::string connectionCallText() override {
    return "Modem_Connection(\"" + glo::MODEM_PORT.value() + "\"," + std::to_string(glo::MODEM_BAUDRATE) +
           ", \"" + glo::MODEM_PARITY.value() + "\", " + std::to_string(glo::MODEM_DATABITS) + ", \"" +
           glo::MODEM_STOPBITS.value() + "\")";
  }
};

// Returns the first position of s, or -1 when absent; the tests compare positions to prove that
// calls are adjacent and test >= 0 for presence.
int indexOf(const std::vector<std::string>& v, const std::string& s) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] == s) return static_cast<int>(i);
  return -1;
}

// Each test runs with a temporary folder as its working directory and with every modem global that
// the routines read or write reset, so no test sees another's leftover connection, busy marker or
// tick count.
class PhoneConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureApp();
    char buf[4096];
    // If getcwd fails, "." is kept, and TearDown then changes to whatever is current at that time.
    oldCwd_ = ::getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(::chdir(home_.string().c_str()), 0);
    // Created but not started: each test starts it with the switches it needs, and a test that
    // never starts it leaves nothing on the port.
    phone_ = std::make_unique<testing_modem::PhoneSim>(apptest::testFolderName());
    // "COM1" reaches the virtual phone through the port table of the
    // program folder, as a user's "COM1" reaches a real device.
    apptest::writePortTable(home_ / "Tirva.INI", phone_->link());
    ui_.logFolder = home_ / "state";
    glo::MODEM_PORT = "COM1";
    glo::MODEM_BAUDRATE = 115200;
    glo::MODEM_PARITY = "N";
    glo::MODEM_DATABITS = 8;
    glo::MODEM_STOPBITS = "1";
    glo::SIM_PIN = "";
    // 0 means idle; the probe cases use 3 as the busy value that keeps the probe away.
    glo::AKTIFITAS = 0;
    glo::ISCONNECTED = 0;
    glo::MODEM_CONNECTED = 0;
    glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE = 0;
    // Emptied so that reading "SM" afterwards proves InitPhone selected the memory.
    glo::MODEM_MESSAGEMEMORY = "";
  }
  // The connection and phone are released before leaving the folder, so nothing still uses files
  // under it when the working directory changes back.
  void TearDown() override {
    connection_.reset();
    phone_.reset();
    ASSERT_EQ(::chdir(oldCwd_.c_str()), 0);
  }

  // A connection whose object is the real component, calls recorded; the
  // script answers some call texts instead of the component.
  PhoneConnection& makeConnection(std::map<std::string, std::string> script = {}, bool real = true) {
    // script and real are captured by value because the factory runs later, inside the connection,
    // after this call has returned; each call replaces connection_ and destroys the previous
    // connection.
    connection_ = std::make_unique<PhoneConnection>(ui_, [this, script, real] {
      return std::make_unique<apptest::RecordingObject>(
          real ? automation::create("SMS_Project.SMS") : nullptr, &calls_, script);
    });
    return *connection_;
  }

  std::string oldCwd_;
  // Declared before phone_ and connection_, so it is built first and, in reverse order, destroyed
  // after both.
  testsupport::TempDir home_{"tirva-phone"};
  std::unique_ptr<testing_modem::PhoneSim> phone_;
  RecordingUi ui_;
  // Every connection made by the fixture appends here in call order; tests clear it to look at one
  // step.
  std::vector<std::string> calls_;
  std::unique_ptr<PhoneConnection> connection_;
};

TEST_F(PhoneConnectionTest, InitPhoneConnectsAndSelectsTheSimMemory) {
  ASSERT_TRUE(phone_->start());
  PhoneConnection& c = makeConnection();
  ASSERT_TRUE(c.InitPhone()) << c.lastErrorDescription();

  EXPECT_EQ(glo::ISCONNECTED, 1);
  EXPECT_NE(glo::MODEM_CONNECTED, 0);
  EXPECT_EQ(glo::MODEM_MESSAGEMEMORY, "SM");
  EXPECT_EQ(glo::AKTIFITAS, 0);
  EXPECT_EQ(waitDepth(), 0);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(ui_.prompts, (std::vector<std::string>{"Mengecek keberadaan hardware.......",
                                                   "Koneksi dengan hardware OK!"}));
  ASSERT_FALSE(ui_.statuses.empty());
  EXPECT_EQ(ui_.statuses.front(), "Mengecek keberadaan hardware.......");
  EXPECT_EQ(ui_.statuses.back(), "");

  // The order the component is driven in.
  const std::vector<std::string> expected = {
      "initSMS(\"a\",\"b\",\"c\")",
      "setLogType(2)",
      "setLogFolder(\"" + ui_.logFolder + "\")",
      "GetLogSize()",
      "Modem_Connection(\"COM1\",115200, \"N\", 8, \"1\")",
      "Set_DisableCheckPIN(1)",
      "Connect()",
      "getErrorcode()",
      "getErrorDescription()",
      "setMessageMemory(\"SM\")"};
  // A full comparison: any extra, missing or reordered call fails, including the
  // Set_DisableCheckPIN(1) sent when no PIN is set.
  EXPECT_EQ(calls_, expected);
}

TEST_F(PhoneConnectionTest, AConfiguredPinPrecedesConnect) {
  ASSERT_TRUE(phone_->start({"--pin", "1234"}));
  // The blanks are trimmed before sending: the expected call is Set_SIMPIN("1234").
  glo::SIM_PIN = " 1234 ";
  PhoneConnection& c = makeConnection();
  ASSERT_TRUE(c.InitPhone()) << c.lastErrorDescription();
  const int delay = indexOf(calls_, "Set_DelayAfterPIN(15000)");
  const int check = indexOf(calls_, "Set_DisableCheckPIN(0)");
  const int pin = indexOf(calls_, "Set_SIMPIN(\"1234\")");
  const int connect = indexOf(calls_, "Connect()");
  ASSERT_GE(delay, 0);
  // The delay, enabling of the PIN check, the PIN and Connect() must come back to back, in that
  // order.
  EXPECT_EQ(check, delay + 1);
  EXPECT_EQ(pin, delay + 2);
  EXPECT_EQ(connect, delay + 3);
  EXPECT_EQ(indexOf(calls_, "Set_DisableCheckPIN(1)"), -1);
}

TEST_F(PhoneConnectionTest, AWrongPinLeavesTheProgramWithoutAPhone) {
  ASSERT_TRUE(phone_->start({"--pin", "1234"}));
  glo::SIM_PIN = "9999";
  PhoneConnection& c = makeConnection();
  EXPECT_FALSE(c.InitPhone());
  EXPECT_EQ(glo::ISCONNECTED, 0);
  EXPECT_EQ(glo::AKTIFITAS, 0);
  EXPECT_EQ(waitDepth(), 0);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(c.lastErrorCode(), 0);
  // The message carries the component's own error code and description.
  EXPECT_EQ(ui_.messages[0].text, "Komputer tidak terhubung dengan hardware.\nCek koneksi.\nErrorcode : " +
                                      std::to_string(c.lastErrorCode()) +
                                      "\nDescripton : " + c.lastErrorDescription());
  // The PIN itself never reaches the user or the log.
  EXPECT_EQ(ui_.messages[0].text.find("9999"), std::string::npos);
  for (const auto& l : ui_.logs) EXPECT_EQ(l.find("9999"), std::string::npos) << l;
}

TEST_F(PhoneConnectionTest, NoPhoneGivesOneWarningAndTheWindowGoesOn) {
  PhoneConnection& c = makeConnection();  // nothing on the port
  EXPECT_FALSE(c.InitPhone());
  EXPECT_EQ(c.lastErrorCode(), 9001);
  EXPECT_EQ(glo::ISCONNECTED, 0);
  EXPECT_EQ(glo::AKTIFITAS, 0);
  EXPECT_EQ(waitDepth(), 0);
  EXPECT_EQ(ui_.prompts.back(), "Tidak terhubung dengan hardware.");
  // The failure text is the second status, right after the "checking" text, and the status line is
  // emptied at the end.
  EXPECT_EQ(indexOf(ui_.statuses, "Komputer tidak terhubung dengan hardware."), 1);
  EXPECT_EQ(ui_.statuses.back(), "");
  ASSERT_EQ(ui_.logs.size(), 1u);
  EXPECT_EQ(ui_.logs[0], "Komputer tidak terhubung dengan hardware. " + c.lastErrorDescription());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Warning);
  EXPECT_EQ(ui_.messages[0].buttons, "&OK");
  EXPECT_EQ(ui_.messages[0].text, "Komputer tidak terhubung dengan hardware.\nCek koneksi.\nErrorcode : 9001"
                                  "\nDescripton : " + c.lastErrorDescription());
  // The message memory is chosen only after a successful connection.
  EXPECT_EQ(indexOf(calls_, "setMessageMemory(\"SM\")"), -1);
}

TEST_F(PhoneConnectionTest, AComponentThatCannotBeCreatedIsExplainedInIndonesian) {
  // A factory that returns no object: InitPhone reports code -1 with an Indonesian description
  // instead of calling anything.
  connection_ = std::make_unique<PhoneConnection>(ui_, [] { return std::unique_ptr<automation::Object>(); });
  EXPECT_FALSE(connection_->InitPhone());
  EXPECT_EQ(connection_->lastErrorCode(), -1);
  EXPECT_EQ(connection_->lastErrorDescription(), "Komponen SMS_Project.SMS tidak dapat dibuat.");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find("Komponen SMS_Project.SMS tidak dapat dibuat."), std::string::npos)
      << ui_.messages[0].text;
}

TEST_F(PhoneConnectionTest, APortHeldByAnotherProgramIsNamedInTheWarning) {
  ASSERT_TRUE(phone_->start());
  // The first program holds the port for as long as it lives.
  RecordingUi otherUi;
  otherUi.logFolder = home_ / "other";
  // Lives until the end of the test body, holding the port while the second connection tries it.
  PhoneConnection other(otherUi);
  ASSERT_TRUE(other.InitPhone());

  PhoneConnection& c = makeConnection();
  EXPECT_FALSE(c.InitPhone());
  EXPECT_EQ(c.lastErrorCode(), 9001);
  EXPECT_NE(c.lastErrorDescription().find("another program"), std::string::npos)
      << c.lastErrorDescription();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find("another program"), std::string::npos);
  // Said in Indonesian too, with the holder (here this very process).
  const std::string busy = "\nPort sedang dipakai program lain (proses " + std::to_string(::getpid()) +
                           "). Tutup program itu, lalu cek koneksi lagi.";
  EXPECT_TRUE(ui_.messages[0].text.ends_with(busy)) << ui_.messages[0].text;
}

TEST_F(PhoneConnectionTest, ComponentLogIsTrimmedAbove100Rows) {
  struct Case {
    const char* size;
    bool trimmed;
  };
  // Trimming happens only above 100 rows: 99 and 100 are left alone, 101 and 5000 are cut back.
  for (const Case& k : {Case{"99", false}, Case{"100", false}, Case{"101", true}, Case{"5000", true}}) {
    calls_.clear();
    ui_.logs.clear();
    PhoneConnection& c =
        makeConnection({{"GetLogSize()", k.size}, {"SetLogRowTo(100)", "1"}, {"Connect()", "1"}}, false);
    (void)c.InitPhone();
    c.release();
    EXPECT_EQ(indexOf(calls_, "SetLogRowTo(100)") >= 0, k.trimmed) << k.size;
    EXPECT_TRUE(ui_.logs.empty());
  }
}

TEST_F(PhoneConnectionTest, AFailedTrimIsLogged) {
  PhoneConnection& c = makeConnection({{"GetLogSize()", "150"},
                                       {"SetLogRowTo(100)", "0"},
                                       {"getErrorcode()", "9009"},
                                       {"getErrorDescription()", "log file cannot be written"},
                                       {"Connect()", "1"}},
                                      false);
  (void)c.InitPhone();
  ASSERT_EQ(ui_.logs.size(), 1u);
  // The line is the fixed text followed by the component's description; the error code 9009 does
  // not appear in it.
  EXPECT_EQ(ui_.logs[0], "Gagal menghapus Log di SetLogRowTo log file cannot be written");
}

TEST_F(PhoneConnectionTest, TheRealComponentLogKeepsItsNewest100Rows) {
  ASSERT_TRUE(phone_->start());
  std::filesystem::create_directories(ui_.logFolder);
  std::string rows;
  // Rows 0 to 249: keeping the newest 100 leaves 150 to 249, so row 149 must be gone and row 150
  // kept.
  for (int i = 0; i < 250; ++i) rows += "2026-12-13 00:00:00.000\tevent\trow " + std::to_string(i) + "\n";
  testsupport::writeFile(ui_.logFolder + "/smsmodem.log", rows);
  PhoneConnection& c = makeConnection();
  ASSERT_TRUE(c.InitPhone());
  const std::string log = testsupport::readFile(ui_.logFolder + "/smsmodem.log");
  EXPECT_EQ(log.find("\trow 149\n"), std::string::npos);
  EXPECT_NE(log.find("\trow 150\n"), std::string::npos);
}

TEST_F(PhoneConnectionTest, CheckConnectionReconnectsAndOffersThePhoneInformation) {
  ASSERT_TRUE(phone_->start());
  PhoneConnection& c = makeConnection();
  ASSERT_TRUE(c.InitPhone());
  calls_.clear();
  // Button 2 is "&Info", which makes checkConnectionMenu return true; pressing "&OK" (button 1)
  // returns false.
  ui_.buttons = {2};  // "&Info"
  EXPECT_TRUE(c.checkConnectionMenu());
  EXPECT_EQ(glo::ISCONNECTED, 1);
  EXPECT_EQ(glo::AKTIFITAS, 0);
  EXPECT_EQ(waitDepth(), 0);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "Koneksi dengan Handphone OK!\nTekan tombol Info untuk Informasi Handphone anda.");
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Information);
  EXPECT_EQ(ui_.messages[0].buttons, "&OK|&Info");
  EXPECT_EQ(ui_.messages[0].defaultButton, 1);
  // A live connection is dropped first; no pause-less PIN calls, no memory.
  const std::vector<std::string> expected = {
      "isConnected()", "Disconnect()", "Modem_Connection(\"COM1\",115200, \"N\", 8, \"1\")",
      "Connect()",     "getErrorcode()", "getErrorDescription()"};
  EXPECT_EQ(calls_, expected);

  ui_.buttons = {1};  // "&OK"
  EXPECT_FALSE(c.checkConnectionMenu());
}

TEST_F(PhoneConnectionTest, AVanishedPhoneFailsTheChecks) {
  ASSERT_TRUE(phone_->start());
  PhoneConnection& c = makeConnection();
  ASSERT_TRUE(c.InitPhone());
  // The phone disappears under a live connection; the component is not told.
  phone_->stop();

  EXPECT_FALSE(c.IsPhoneConnected());
  EXPECT_TRUE(c.checkFailed());
  EXPECT_EQ(glo::ISCONNECTED, 0);
  EXPECT_EQ(glo::AKTIFITAS, 0);
  ASSERT_EQ(ui_.logs.size(), 1u);
  EXPECT_EQ(ui_.logs[0], "Komputer tidak terhubung dengan hardware. " + std::to_string(c.lastErrorCode()) +
                             ", " + c.lastErrorDescription());
  ASSERT_EQ(ui_.messages.size(), 1u);
  // This check's text keeps "Cek koneksi." on the first line, unlike the InitPhone message checked
  // later.
  EXPECT_EQ(ui_.messages[0].text, "Komputer tidak terhubung dengan hardware. Cek koneksi.\nErrorcode : " +
                                      std::to_string(c.lastErrorCode()) +
                                      "\nDescripton : " + c.lastErrorDescription());

  ui_.messages.clear();
  EXPECT_FALSE(c.CheckConnection());
  EXPECT_EQ(ui_.prompts.back(), "Tidak terhubung dengan hardware.");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text.rfind("Komputer tidak terhubung dengan hardware.\nCek koneksi.", 0), 0u);
  // CheckConnection adds a message and a prompt, but the count stays at the one line from
  // checkFailed.
  EXPECT_EQ(ui_.logs.size(), 1u);  // the menu check writes no log line

  // The phone is back: the menu check reconnects.
  ASSERT_TRUE(phone_->start());
  ui_.messages.clear();
  EXPECT_TRUE(c.CheckConnection());
  EXPECT_TRUE(c.IsPhoneConnected());
  EXPECT_FALSE(c.checkFailed());
}

TEST_F(PhoneConnectionTest, TheIdleProbeNoticesAVanishedPhone) {
  ASSERT_TRUE(phone_->start());
  PhoneConnection& c = makeConnection();
  ASSERT_TRUE(c.InitPhone());
  // Five ticks give one probe; with the phone present it only refreshes the prompt.
  for (int i = 0; i < 5; ++i) c.ConnectionWatch();
  EXPECT_EQ(ui_.prompts.back(), "Koneksi dengan handphone OK!");
  EXPECT_EQ(glo::ISCONNECTED, 1);

  phone_->stop();
  calls_.clear();
  for (int i = 0; i < 5; ++i) c.ConnectionWatch();
  EXPECT_EQ(ui_.prompts.back(), "Tidak terhubung dengan handphone.");
  EXPECT_EQ(glo::ISCONNECTED, 0);
  // Exactly one probe in five ticks: the AT command fails, its error code is read and the
  // connection is dropped.
  EXPECT_EQ(calls_, (std::vector<std::string>{"SetCommand(\"AT\")", "getErrorcode()", "Disconnect()"}));
  EXPECT_TRUE(ui_.messages.empty());  // the probe only changes the prompt and the status line
  // A status line is changed, but no message box is shown.
  EXPECT_EQ(ui_.statuses.back(), tirva::kPhoneUnplugged);
}

// Unplugged and plugged back: the virtual phone's link goes away with its
// terminal, then the same link comes back. The probes wait for it, connect
// again without a restart, and the message that waited on the phone is read
// once.
TEST_F(PhoneConnectionTest, AnUnpluggedPhoneIsConnectedAgainWhenItIsBack) {
  ASSERT_TRUE(phone_->start());
  PhoneConnection& c = makeConnection();
  ASSERT_TRUE(c.InitPhone());
  ASSERT_TRUE(phone_->deliver("+6281234567", "dibaca sekali saja"));

  phone_->stop();
  ASSERT_FALSE(std::filesystem::exists(phone_->link()));
  for (int i = 0; i < 5; ++i) c.ConnectionWatch();
  EXPECT_EQ(glo::ISCONNECTED, 0);
  EXPECT_EQ(ui_.statuses.back(), tirva::kPhoneUnplugged);
  EXPECT_EQ(ui_.prompts.back(), "Tidak terhubung dengan handphone.");

  // Still gone: each probe tries and fails at once, without a message.
  calls_.clear();
  for (int i = 0; i < 10; ++i) c.ConnectionWatch();
  // Ten ticks while the link is gone give two Connect() attempts, one per probe.
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "Connect()"), 2);
  EXPECT_EQ(glo::ISCONNECTED, 0);
  EXPECT_TRUE(ui_.messages.empty());

  ASSERT_TRUE(phone_->start());  // the same link again, the same SIM
  // One probe's worth of ticks is enough to connect again once the link is back.
  for (int i = 0; i < 5; ++i) c.ConnectionWatch();
  EXPECT_EQ(glo::ISCONNECTED, 1);
  EXPECT_EQ(ui_.prompts.back(), "Koneksi dengan handphone OK!");
  EXPECT_EQ(ui_.statuses.back(), tirva::kPhoneBack);
  EXPECT_TRUE(c.IsPhoneConnected());

  // The waiting message is read, the inbox cleared, and a second listing finds none.
  ASSERT_EQ(c.call("InboxRefresh(2)"), "1");
  ASSERT_EQ(c.call("InboxCount()"), "1");
  EXPECT_EQ(c.call("getSMS_Text(1)"), "dibaca sekali saja");
  ASSERT_EQ(c.call("InboxClear()"), "1");
  ASSERT_EQ(c.call("InboxRefresh(2)"), "1");
  EXPECT_EQ(c.call("InboxCount()"), "0");

  // The normal probe again.
  calls_.clear();
  for (int i = 0; i < 5; ++i) c.ConnectionWatch();
  // Once connected again, a probe is a single AT command.
  EXPECT_EQ(calls_, (std::vector<std::string>{"SetCommand(\"AT\")"}));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PhoneConnectionTest, ReadPhoneInfoFillsTheGlobals) {
  ASSERT_TRUE(phone_->start());
  PhoneConnection& c = makeConnection();
  ASSERT_TRUE(c.InitPhone());
  c.ReadPhoneInfo();
  // The fixed identity the virtual phone reports; each query lands in its own global.
  EXPECT_EQ(glo::MODEM_MANUFACTURER, "Tirva");
  EXPECT_EQ(glo::MODEM_MODEL, "Virtual Phone");
  EXPECT_EQ(glo::MODEM_REVISION, "TVP 1.0");
  EXPECT_EQ(glo::MODEM_IMEI, "356938035643809");
  EXPECT_EQ(glo::MODEM_IMSI, "001010123456789");
  EXPECT_EQ(glo::MODEM_NETWORK, "Tirva Cell");
  EXPECT_EQ(glo::MODEM_BATTERY, 80);
  EXPECT_EQ(glo::MODEM_SIGNALDB, -73);
  EXPECT_EQ(glo::MODEM_SMSC, "+6281100000");
  EXPECT_EQ(glo::MODEM_OWNNUMBER, "+6281234500001");
  EXPECT_EQ(glo::AKTIFITAS, 0);
  EXPECT_EQ(waitDepth(), 0);
}

// The idle probe against a scripted component: when it runs and how it reads
// the answer.
struct ProbeCase {
  // Each case sets the tick count, the idle seconds reported, the busy marker and the scripted
  // answer to AT, then states whether AT was sent and what ISCONNECTED became.
  const char* name;
  int ticks;
  int idle;
  int busy;  // GLO:AKTIFITAS before the ticks
  const char* answer;
  bool probed;
  int connected;  // GLO:ISCONNECTED after, -1 unchanged
};

class ConnectionWatchTest : public PhoneConnectionTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ConnectionWatchTest, Probe) {
  const ProbeCase& k = GetParam();
  PhoneConnection& c = makeConnection({{"SetCommand(\"AT\")", k.answer}}, false);
  (void)c.InitPhone();
  calls_.clear();
  ui_.prompts.clear();
  ui_.idle = k.idle;
  // Any value the probe writes is 0 or 1, so 7 surviving shows that no probe ran.
  glo::ISCONNECTED = 7;  // a marker: unchanged unless the probe ran
  glo::AKTIFITAS = static_cast<std::uint8_t>(k.busy);
  for (int i = 0; i < k.ticks; ++i) c.ConnectionWatch();
  EXPECT_EQ(indexOf(calls_, "SetCommand(\"AT\")") >= 0, k.probed);
  // The probe never changes the busy marker, whatever it finds.
  EXPECT_EQ(glo::AKTIFITAS, k.busy);
  if (k.connected < 0) {
    EXPECT_EQ(glo::ISCONNECTED, 7);
  } else {
    EXPECT_EQ(glo::ISCONNECTED, k.connected);
    // A probe that ran restarts the tick count.
    EXPECT_EQ(glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE, 0);
    // The terminal is shown the raw answer, blanks and line ends included.
    EXPECT_EQ(ui_.answers.back(), k.answer);
    // Only a failed probe drops the connection.
    EXPECT_EQ(indexOf(calls_, "Disconnect()") >= 0, k.connected == 0);
    EXPECT_EQ(ui_.prompts.back(), k.connected ? "Koneksi dengan handphone OK!" : "Tidak terhubung dengan handphone.");
  }
}

// BlanksAndCase shows that " oK \r\n" still counts as OK; an error or empty answer means no phone.
// Four ticks or four idle seconds are too few, five of each are enough.
INSTANTIATE_TEST_SUITE_P(
    Ticks, ConnectionWatchTest,
    ::testing::Values(ProbeCase{"FourTicksAreTooFew", 4, 100, 0, "OK", false, -1},
                      ProbeCase{"FifthTickProbes", 5, 100, 0, "OK", true, 1},
                      ProbeCase{"UserAtWork", 50, 4, 0, "OK", false, -1},
                      ProbeCase{"NoIdleQuery", 50, -1, 0, "OK", false, -1},
                      ProbeCase{"FiveIdleSeconds", 5, 5, 0, "OK", true, 1},
                      ProbeCase{"BusyMarkerKeepsAway", 50, 100, 3, "OK", false, -1},
                      ProbeCase{"BlanksAndCase", 5, 100, 0, " oK \r\n", true, 1},
                      ProbeCase{"ErrorAnswer", 5, 100, 0, "ERROR", true, 0},
                      ProbeCase{"EmptyAnswer", 5, 100, 0, "", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhoneConnectionTest, TheTickCounterIsAByte) {
  PhoneConnection& c = makeConnection({}, false);
  // Without an idle user the probe never runs, so only the counting shows.
  ui_.idle = 0;  // never probes
  glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE = 254;
  c.ConnectionWatch();
  // The counter wraps from 255 to 0, as a byte does.
  EXPECT_EQ(glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE, 255);
  c.ConnectionWatch();
  EXPECT_EQ(glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE, 0);
}

TEST_F(PhoneConnectionTest, ReleaseSendsKillSmsOnce) {
  PhoneConnection& c = makeConnection({}, false);
  c.InitPhone();
  c.release();
  c.release();
  // A second release sends nothing more.
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "killSMS()"), 1);
  // After release a call reaches nothing and answers the empty string.
  EXPECT_EQ(c.call("Connect()"), "");
}

}  // namespace
