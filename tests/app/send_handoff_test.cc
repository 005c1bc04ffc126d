// `tirva send` while the main window holds the phone's port: the command's
// own send finds the port busy and hands the message to the window, which
// sends and files it and answers the exit code. End to end: the window
// in this process on the virtual phone, `tirva send` as a child process.
// Also the request on the wire, and the command's step with a component
// that reports a busy port.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <QDialog>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>

#include "command_line.h"
#include "send_handoff.h"
#include "send_sms_command_line.h"
#include "send_test_support.h"
#include "support/contact_records.h"
#include "support/env_var.h"
#include "support/gui.h"
#include "support/processes.h"
#include "window_utama.h"

namespace {

namespace fs = std::filesystem;
using ledra::FileId;
using sendtest::Filed;
using tirva::HandoffRequest;
using tirva::Tab;

// ---------------------------------------------------------------------------
// The request on the wire.

TEST(HandoffRequest, RoundTripsAndRefusesWhatTheCommandNeverSends) {
  // Covers the flash flag, quotes, a newline, a four-byte UTF-8 character, and the largest lengths
  // decode still takes. The bad list shows that 16 digits and 1601 characters are refused, so
  // these rows sit exactly on the limits of 15 and 1600.
  const HandoffRequest cases[] = {
      {"+628123456789", "Halo dari Tirva", false},
      {"0812", "Kata \"kutip\"\nbaris dua \xF0\x9F\x98\x80", true},
      {"123456789012345", std::string(1600, 'x'), false},
  };
  for (const HandoffRequest& r : cases) {
    const std::optional<HandoffRequest> back = tirva::decodeRequest(tirva::encodeRequest(r));
    ASSERT_TRUE(back) << r.number;
    EXPECT_EQ(back->number, r.number);
    EXPECT_EQ(back->text, r.text);
    EXPECT_EQ(back->flash, r.flash);
  }

  // Each bad case is one change to this valid encoding, so a refusal comes from that change alone.
  const std::string good = tirva::encodeRequest({"0812", "halo", false});
  struct Bad {
    const char* label;
    std::string bytes;
  };
  std::string badMagic = good;
  badMagic[0] = 'X';
  std::string badFlag = good;
  // The label shows the last byte holds the flag; 2 must be refused.
  badFlag.back() = 2;
  const Bad bad[] = {
      {"empty", ""},
      {"magic", badMagic},
      {"cut_short", good.substr(0, good.size() - 1)},
      {"trailing_bytes", good + "x"},
      {"flag", badFlag},
      {"number_too_long", tirva::encodeRequest({"1234567890123456", "halo", false})},
      {"text_too_long", tirva::encodeRequest({"0812", std::string(1601, 'x'), false})},
      {"no_number", tirva::encodeRequest({"", "halo", false})},
      {"no_text", tirva::encodeRequest({"0812", "", false})},
      {"not_utf8", tirva::encodeRequest({"0812", "\xFF\xFE", false})},
  };
  // Any of these must decode to nothing, and the label names the one that did not.
  for (const Bad& b : bad) EXPECT_FALSE(tirva::decodeRequest(b.bytes)) << b.label;
}

// A handed-over message goes to exactly one number, keeps #NAMA# as written because placeholders
// are not filled, keeps the flash flag and is not enciphered.
TEST(HandoffRequest, TheWindowSendsTheTextAsWrittenToOneNumber) {
  const tirva::OutgoingMessage m = tirva::handoffMessage({"0812", "Halo #NAMA#", true});
  ASSERT_EQ(m.recipients.size(), 1u);
  EXPECT_EQ(m.recipients[0].NO_HANDPHONE.value(), "0812");
  EXPECT_EQ(m.sentText(), "Halo #NAMA#");
  EXPECT_TRUE(m.flash);
  EXPECT_FALSE(m.enciphered);
  EXPECT_FALSE(m.fillPlaceholders);
}

// ---------------------------------------------------------------------------
// The command's step: only a busy port hands the message over.

class BusyPortSms : public automation::Object {
 public:
  // A component whose SendSMS always answers "ERROR" and then reports the given code and
  // description. Every other call answers "1", so the steps before the send succeed.
  BusyPortSms(int code, std::string description) : code_(code), description_(std::move(description)) {}
  std::string call(std::string_view text) override {
    if (text.starts_with("SendSMS(")) return "ERROR";
    if (text == "getErrorcode()") return std::to_string(code_);
    if (text == "getErrorDescription()") return description_;
    return "1";
  }

 private:
  int code_;
  std::string description_;
};

// The busy and port_missing cases share code 9001, so the handover depends on the description, not
// the code. port_missing and phone_refused end refused even though their window answer is
// kExitSent, which shows the answer is used only after a handover. With no window (nullopt) a
// handover still ends refused.
TEST(HandoffStep, ABusyPortHandsOverAndAnyOtherRefusalDoesNot) {
  sendtest::ProgramFolder folder;  // the working directory, with config.dat
  struct Case {
    const char* label;
    int code;
    std::string description;
    std::optional<int> windowAnswer;
    int exitCode;
    bool handedOver;
  };
  const std::string busy = "cannot open /dev/ttyUSB0: port busy: another program (process 77) holds it";
  const Case cases[] = {
      {"busy_window_sends", 9001, busy, tirva::kExitSent, tirva::kExitSent, true},
      {"busy_window_refuses", 9001, busy, tirva::kExitRefused, tirva::kExitRefused, true},
      {"busy_no_window", 9001, busy, std::nullopt, tirva::kExitRefused, true},
      {"port_missing", 9001, "cannot open /dev/ttyUSB9: No such file or directory", tirva::kExitSent,
       tirva::kExitRefused, false},
      {"phone_refused", 500, "+CMS ERROR: 500", tirva::kExitSent, tirva::kExitRefused, false},
  };
  for (const Case& c : cases) {
    tirva::OutgoingMessage message;
    message.recipients.emplace_back();
    message.recipients.back().NO_HANDPHONE = "0812";
    message.text = "halo";
    std::vector<std::string> handed;
    tirva::SendSmsSeams seams;
    // Each case gets a new component built from its own code and description.
    seams.createComponent = [&c] { return std::make_unique<BusyPortSms>(c.code, c.description); };
    // The no-op pause keeps the loop from waiting between steps.
    seams.pause = [](int) {};
    // Records what was handed over and returns the case's window answer.
    seams.handOff = [&](const tirva::OutgoingMessage& m) {
      handed.push_back(m.recipients.front().NO_HANDPHONE.value() + ":" + m.text);
      return c.windowAnswer;
    };
    EXPECT_EQ(tirva::sendSmsCommandLine(message, seams), c.exitCode) << c.label;
    EXPECT_EQ(handed, c.handedOver ? std::vector<std::string>{"0812:halo"} : std::vector<std::string>{})
        << c.label;
  }
}

// ---------------------------------------------------------------------------
// End to end.

struct CommandRun {
  // Stays -1 when the child ends by a signal or is stopped after the time limit.
  int exitCode = -1;
  std::string output;
};

class SendHandoffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureApp();
    fs::create_directories(runtime_);
    // perm_options::replace sets exactly 0700 instead of adding bits to the folder's defaults.
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    apptest::writePortTable("Tirva.INI", phone_.link());
    for (auto [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"COMPORT", "COM1"}, {"BAUDRATE", "115200"}, {"DATABITS", "8"}, {"PARITY", "N"},
             {"STOPBITS", "1"}, {"EMPTYINBOX", "T"}, {"EMPTYSENT", "T"}, {"EMPTYDRAFT", "T"},
             {"EMPTYTRASH", "T"}, {"WARNEMPTY", "T"}})
      EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(value, key).ok());
    ledra::glo::PROTEKSIPASSWORD = "T";
    testsupport::addContact(1, "Ani", "+6281100001");
  }
  void TearDown() override {
    window_.reset();
    phone_.stop();
  }

  // queueLimit is how long the window holds a handed-over message while it cannot take it yet.
  tirva::WindowUtama& openWindow(std::vector<std::string> phoneSwitches = {},
                                 std::chrono::milliseconds queueLimit = std::chrono::seconds(60)) {
    EXPECT_TRUE(phone_.start(phoneSwitches));
    tirva::WindowOptions o;
    o.idleSeconds = [] { return 0; };
    o.pause = [](int) {};
    o.openImmediately = false;
    o.handoffSocket = tirva::handoffSocketPath();
    o.handoffQueueLimit = queueLimit;
    // rfind with position 0 is a prefix test: the socket path must lie under runtime_, the
    // XDG_RUNTIME_DIR set by runtimeVariable_.
    EXPECT_EQ(o.handoffSocket.rfind(runtime_.string() + "/", 0), 0u) << o.handoffSocket;
    window_ = std::make_unique<tirva::WindowUtama>(std::move(o));
    window_->show();
    window_->afterOpen();
    EXPECT_EQ(testsupport::child<QLabel>(window_.get(), "PROMPT_PHONE")->text(), "Koneksi dengan hardware OK!");
    return *window_;
  }

  // `tirva send ARGS` as a child process on this program folder, while this
  // process's event loop runs (the window answers meanwhile); `during` runs
  // once after `afterMs`.
  CommandRun command(const std::vector<std::string>& args, std::function<void()> during = {}, int afterMs = 0) {
    testsupport::ProcessOptions options;
    options.output = (folder_.path() / "command.out").string();
    options.withoutDisplay = true;
    options.setEnv = {"TIRVA_HOME=" + folder_.path().string()};
    // Extra variables are appended after TIRVA_HOME.
    options.setEnv.insert(options.setEnv.end(), commandEnv_.begin(), commandEnv_.end());
    std::vector<std::string> argv = {testsupport::programDir() + "/tirva"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = testsupport::startProgram(argv, options);
    CommandRun run;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        // Only a normal exit gives a code; a signal leaves -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      const auto elapsed = std::chrono::steady_clock::now() - start;
      if (during && elapsed >= std::chrono::milliseconds(afterMs)) {
        during();
        during = {};
      }
      if (elapsed > std::chrono::minutes(2)) {
        testsupport::stopProgram(pid);
        ADD_FAILURE() << "tirva send did not end";
        break;
      }
      QTest::qWait(20);
    }
    run.output = testsupport::readFile(options.output);
    return run;
  }

  sendtest::ProgramFolder folder_;
  // Members start in declaration order: folder_ must exist before state_, and runtime_ before
  // runtimeVariable_, which reads it.
  testsupport::EnvVar state_{"XDG_STATE_HOME", (folder_.path() / "state").string()};
  fs::path runtime_ = folder_.path() / "run";
  testsupport::EnvVar runtimeVariable_{"XDG_RUNTIME_DIR", runtime_.string()};
  testing_modem::PhoneSim phone_{apptest::testFolderName("handoff-")};
  std::unique_ptr<tirva::WindowUtama> window_;
  std::vector<std::string> commandEnv_;  // more for the command's environment
};

// The socket must be a socket with mode 0600. A handed-over send leaves the command's output
// empty, keeps #NAMA# unreplaced, is filed in Sent Item and not in Outbox, and plays one ok sound.
TEST_F(SendHandoffTest, TheWindowSendsAndFilesWhatTheCommandHandsOver) {
  openWindow();
  const std::string socket = tirva::handoffSocketPath();
  struct stat st{};
  ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Placeholders stay as written, as the command line sends them.
  const CommandRun r = command({"send", "HP=+6281100001", "PESAN=Halo #NAMA# dari skrip"});
  EXPECT_EQ(r.exitCode, tirva::kExitSent) << r.output;
  EXPECT_EQ(r.output, "");
  const auto got = sendtest::received(phone_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].number, "+6281100001");
  EXPECT_EQ(got[0].text, "Halo #NAMA# dari skrip");
  EXPECT_EQ(got[0].messageClass, -1);
  EXPECT_EQ(window_->countText(Tab::SentItem), "1");
  const std::vector<Filed> sent = sendtest::records(FileId::SENT_ITEM);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].number, "+6281100001");
  EXPECT_EQ(sent[0].text, "Halo #NAMA# dari skrip");
  EXPECT_TRUE(sendtest::records(FileId::OUTBOX).empty());
  EXPECT_EQ(folder_.sounds, (std::vector<std::string>{"suara/sms_ok.wav"}));
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
  testsupport::expectNoModalLeft();

  // A command from a shell with another runtime folder (a second terminal
  // beside ./scripts/run) finds the window through its program folder.
  const fs::path link = folder_.path() / tirva::kHandoffLinkName;
  EXPECT_EQ(fs::read_symlink(link).string(), socket);
  const fs::path otherRuntime = folder_.path() / "run2";
  fs::create_directories(otherRuntime);
  fs::permissions(otherRuntime, fs::perms::owner_all, fs::perm_options::replace);
  commandEnv_ = {"XDG_RUNTIME_DIR=" + otherRuntime.string()};
  const CommandRun fromAnotherShell = command({"send", "HP=0813", "PESAN=dari terminal lain"});
  EXPECT_EQ(fromAnotherShell.exitCode, tirva::kExitSent) << fromAnotherShell.output;
  EXPECT_EQ(sendtest::records(FileId::SENT_ITEM).size(), 2u);
  commandEnv_.clear();

  // Closing the window removes the channel; the command then sends itself.
  window_->close();
  EXPECT_FALSE(fs::exists(socket));
  EXPECT_FALSE(fs::is_symlink(link));
  const CommandRun direct = command({"send", "HP=0812", "PESAN=sendiri"});
  EXPECT_EQ(direct.exitCode, tirva::kExitSent) << direct.output;
  EXPECT_EQ(sendtest::received(phone_).size(), 3u);
  EXPECT_EQ(sendtest::records(FileId::SENT_ITEM).size(), 2u);
}

// The window's refusal is answered once, the command ends with kExitRefused, the message goes to
// Outbox and the failure sound plays. Without the window the command's own send must end with the
// same code.
TEST_F(SendHandoffTest, ARefusalEndsWithTheCodeOfADirectSendAndGoesToOutbox) {
  openWindow({"--fail-send"});
  testsupport::Answers answers;
  answers.expect(tirva::kOneRefused, 1);
  const CommandRun r = command({"send", "HP=0812", "PESAN=ditolak"});
  EXPECT_EQ(r.exitCode, tirva::kExitRefused) << r.output;
  EXPECT_TRUE(sendtest::received(phone_).empty());
  EXPECT_TRUE(sendtest::records(FileId::SENT_ITEM).empty());
  const std::vector<Filed> outbox = sendtest::records(FileId::OUTBOX);
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].text, "ditolak");
  EXPECT_EQ(folder_.sounds, (std::vector<std::string>{"suara/sms_gagal.wav"}));

  // The same phone without the window: the command's own send ends alike.
  window_->close();
  const CommandRun direct = command({"send", "HP=0812", "PESAN=ditolak"});
  EXPECT_EQ(direct.exitCode, r.exitCode) << direct.output;
}

// The limit is 60 s, so the message is held, not refused. At 3000 ms the phone has received
// nothing yet; closing the dialog then lets the window send and file it.
TEST_F(SendHandoffTest, AMessageWaitsWhileAModalWindowIsOpen) {
  // A modal window is open: the message waits for it to close.
  openWindow({}, std::chrono::seconds(60));
  QDialog dialog(window_.get());
  dialog.setModal(true);
  dialog.show();
  std::size_t receivedWhileOpen = 99;
  const CommandRun waited = command(
      {"send", "HP=0812", "PESAN=setelah dialog"},
      [&] {
        receivedWhileOpen = sendtest::received(phone_).size();
        dialog.close();
      },
      3000);
  EXPECT_EQ(receivedWhileOpen, 0u);
  EXPECT_EQ(waited.exitCode, tirva::kExitSent) << waited.output;
  ASSERT_EQ(sendtest::received(phone_).size(), 1u);
  EXPECT_EQ(sendtest::records(FileId::SENT_ITEM).size(), 1u);
}

// With a 1500 ms limit, both the modal dialog and the hidden window make the command end refused.
// After the busy state ends, 500 ms more show that the held message was dropped and never sent
// late.
TEST_F(SendHandoffTest, AWindowThatStaysBusyAnswersThirtyThreeAndSendsNothing) {
  openWindow({}, std::chrono::milliseconds(1500));
  QDialog dialog(window_.get());
  dialog.setModal(true);
  struct Busy {
    const char* label;
    std::function<void()> begin, end;
  };
  const Busy states[] = {
      {"modal_window", [&] { dialog.show(); }, [&] { dialog.close(); }},
      {"hidden_while_locked", [&] { window_->hide(); }, [&] { window_->show(); }},
  };
  for (const Busy& b : states) {
    b.begin();
    const CommandRun r = command({"send", "HP=0812", std::string("PESAN=") + b.label});
    EXPECT_EQ(r.exitCode, tirva::kExitRefused) << b.label << r.output;
    b.end();
    QTest::qWait(500);  // the window is idle again: nothing is sent late
    EXPECT_TRUE(sendtest::received(phone_).empty()) << b.label;
  }
  EXPECT_TRUE(sendtest::records(FileId::SENT_ITEM).empty());
  EXPECT_TRUE(sendtest::records(FileId::OUTBOX).empty());
}

// The first refusal opens the message box; while it is open, a second command waits out its limit.
// Only one box is shown, and only "pertama" reaches Outbox.
TEST_F(SendHandoffTest, AMessageArrivingWhileTheWindowShowsItsRefusalTimesOut) {
  // The first message is refused; while the window's "SMS tidak dapat
  // dikirim." is still open a second command comes, waits its limit out and
  // ends with 33; it is never sent after the box closes.
  openWindow({"--fail-send"}, std::chrono::milliseconds(1500));
  std::vector<std::string> shown;
  CommandRun second;
  const framework::MessageHandler previous = framework::setMessageHandler([&](const framework::MessageRequest& m) {
    shown.push_back(m.text.toStdString());
    // Run inside the handler, so the window is still inside its refusal report while the second
    // command waits.
    if (shown.size() == 1) second = command({"send", "HP=0813", "PESAN=kedua"});
    return 1;
  });
  const CommandRun first = command({"send", "HP=0812", "PESAN=pertama"});
  QTest::qWait(500);
  // Puts the earlier handler back so later tests see their own.
  framework::setMessageHandler(previous);
  EXPECT_EQ(first.exitCode, tirva::kExitRefused) << first.output;
  EXPECT_EQ(second.exitCode, tirva::kExitRefused) << second.output;
  EXPECT_EQ(shown, std::vector<std::string>{tirva::kOneRefused});
  const std::vector<Filed> outbox = sendtest::records(FileId::OUTBOX);
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].text, "pertama");
}

TEST_F(SendHandoffTest, OnlyTheSameUserMayConnectAndAStrangeRequestIsDropped) {
  openWindow();
  // A peer that writes rubbish gets no answer and nothing is sent.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = tirva::handoffSocketPath();
  // The copy includes the terminating zero, so the path must fit in sun_path.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string rubbish = "TSND\xFF\xFF\xFF\xFFxxxx";
  ASSERT_EQ(::send(fd, rubbish.data(), rubbish.size(), MSG_NOSIGNAL), static_cast<ssize_t>(rubbish.size()));
  char reply[4];
  ssize_t n = -1;
  // Polls up to 150 times 20 ms while the event loop runs. recv gives -1 while nothing has arrived
  // yet and 0 once the window closes the connection.
  for (int i = 0; i < 150 && n < 0; ++i) {
    QTest::qWait(20);
    n = ::recv(fd, reply, sizeof reply, MSG_DONTWAIT);
  }
  EXPECT_EQ(n, 0);  // closed without a reply
  ::close(fd);
  EXPECT_TRUE(sendtest::received(phone_).empty());
  // The folder of the socket is the user's alone.
  struct stat st{};
  ASSERT_EQ(::stat(fs::path(path).parent_path().c_str(), &st), 0);
  // No group or other permission bit may be set on the socket's folder.
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
