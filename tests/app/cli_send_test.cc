// The command-line send: the call sequence against a recording component,
// and `tirva send` end to end as a child process against the virtual phone
// on a pseudo-terminal (exit code, what the phone received, the log).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "phone/call_texts.h"
#include "command_line.h"
#include "fenum/config.h"
#include "init_strings.h"
#include "ledra/globals.h"
#include "ledra/layout.h"
#include "ledra/store.h"
#include "ledra/system_helpers.h"
#include "modem/automation.h"
#include "modem/phonesim_process.h"
#include "pdu_codec.h"
#include "send_sms_command_line.h"
#include "support/temp_dir.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;

namespace tirva {
namespace {

// ---------------------------------------------------------------------------
// The sending step against a component that records every call text.

class RecordingSms : public automation::Object {
 public:
  // The vector is the fixture's and outlives the component, so every call made through any
  // component this fixture creates lands in one list.
  RecordingSms(std::vector<std::string>* calls, std::string sendAnswer)
      : calls_(calls), sendAnswer_(std::move(sendAnswer)) {}
  // Answers `sendAnswer_` only to SendSMS calls and "1" to everything else, so initialisation and
  // connection always succeed and only the send's answer varies between tests.
  std::string call(std::string_view text) override {
    calls_->emplace_back(text);
    return text.starts_with("SendSMS(") ? sendAnswer_ : "1";
  }

 private:
  std::vector<std::string>* calls_;
  std::string sendAnswer_;
};

// Runs each send inside a fresh temporary folder made current, with a config.dat whose serial
// settings (COM3, 9600, E, 7, 2) reappear word for word in the expected Modem_Connection call
// text.
class SendStep : public testing::Test {
 protected:
  void SetUp() override {
    // The previous folder is kept so TearDown can restore it; config.dat and tirva.log are found
    // relative to the current folder.
    before_ = fs::current_path();
    fs::current_path(dir_.path());
    ASSERT_TRUE(ledra::createRecordFile(ledra::FileId::CONFIG, "config.dat").ok());
    fenum::UPDATE_KONFIGURASI("COM3", "COMPORT");
    fenum::UPDATE_KONFIGURASI("9600", "BAUDRATE");
    fenum::UPDATE_KONFIGURASI("E", "PARITY");
    fenum::UPDATE_KONFIGURASI("7", "DATABITS");
    fenum::UPDATE_KONFIGURASI("2", "STOPBITS");
    message_.recipients.emplace_back();
    message_.recipients.back().NO_HANDPHONE = "0812";
    message_.text = "halo";
  }
  void TearDown() override { fs::current_path(before_); }

  // Each call builds a fresh component from the seam, and the pause seam both records its length
  // and puts "(pause)" into the call list, so the tests can check where the wait falls among the
  // calls.
  int send(const std::string& answer) {
    SendSmsSeams seams;
    seams.createComponent = [this, answer] { return std::make_unique<RecordingSms>(&calls_, answer); };
    seams.pause = [this](int ms) {
      pauses_.push_back(ms);
      calls_.push_back("(pause)");
    };
    return sendSmsCommandLine(message_, seams);
  }
  // Returns the first SendSMS call text, or an empty string when nothing was sent.
  std::string sendCall() const {
    for (const auto& c : calls_)
      if (c.starts_with("SendSMS(")) return c;
    return {};
  }
  std::string log() const { return readFile(dir_ / "tirva.log"); }

  OutgoingMessage message_;
  TempDir dir_{"tirva-send-step"};
  fs::path before_;
  std::vector<std::string> calls_;
  std::vector<int> pauses_;
};

// "17" is not an error answer, so the send counts as accepted: the pause of 1000 ms sits between
// connecting and sending, killSMS always comes last, AKTIFITAS ends at 4 and no log file is
// written.
TEST_F(SendStep, CallsInOrderAndExitOneWhenAccepted) {
  EXPECT_EQ(send("17"), kExitSent);
  const std::vector<std::string> expected = {
      initSmsCallText(),
      "setLogType(1)",
      "setLogFolder(\"" + fs::current_path().string() + "\")",
      "Modem_Connection(\"COM3\",9600, \"E\", 7, \"2\")",
      "(pause)",
      "SendSMS(\"0812\", \"halo\",0)",
      "killSMS()",
  };
  EXPECT_EQ(calls_, expected);
  EXPECT_EQ(pauses_, std::vector<int>{1000});
  EXPECT_EQ(ledra::glo::AKTIFITAS, 4);
  EXPECT_FALSE(fs::exists(dir_ / "tirva.log"));
}

TEST_F(SendStep, ErrorAnswerGivesThirtyThreeAndOneLogLine) {
  // The log is removed on each pass so the one-line check below counts only this answer's line.
  for (const std::string answer : {"ERROR", "  ERROR  "}) {
    fs::remove(dir_ / "tirva.log");
    calls_.clear();
    EXPECT_EQ(send(answer), kExitRefused) << answer;
    EXPECT_EQ(calls_.back(), "killSMS()");
    // The answer as the component gave it (the log trims only the line's ends).
    const std::string line = log();
    // Only the whole line is trimmed: for "  ERROR  " the expected text keeps the spaces after "="
    // and drops the two at the end, giving "msg_reference =   ERROR".
    EXPECT_NE(line.find("]  " + text::trimmed("SendSMS() gagal. loc:msg_reference = " + answer) + "\n"),
              std::string::npos)
        << line;
    // One newline in the file means exactly one line was logged.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  }
}

// With no recipient nothing is sent, yet the component is still shut down with killSMS.
TEST_F(SendStep, NoRecipientGivesThirtyFourWithoutSending) {
  message_.recipients.clear();
  EXPECT_EQ(send("17"), kExitNoRecipient);
  EXPECT_EQ(sendCall(), "");
  EXPECT_EQ(calls_.back(), "killSMS()");
}

// The flash flag becomes the last argument of SendSMS, 1 instead of 0.
TEST_F(SendStep, FlashFlagFollowsTheMessage) {
  message_.flash = true;
  EXPECT_EQ(send("5"), kExitSent);
  EXPECT_EQ(sendCall(), "SendSMS(\"0812\", \"halo\",1)");
}

// The text grows by whole sentences until it has at least 1600 characters and is then cut to
// exactly 1600, so the count is in characters, not bytes.
TEST_F(SendStep, QuotesAreDoubledInTheCallTextOnly) {
  // 1600 characters with quotes: the call text carries all of them doubled,
  // and the message itself is neither cut nor changed.
  std::string text;
  while (text::countChars(text) < 1600) text += "Dia bilang \"ya\". ";
  text = std::string(text::cutToChars(text, 1600));
  message_.text = text;
  EXPECT_EQ(send("9"), kExitSent);
  EXPECT_EQ(sendCall(), sendSmsCallText("0812", text, false));
  // The doubling happens only in the call text; the message object keeps the text unchanged.
  EXPECT_EQ(message_.text, text);
  std::string doubled;
  // The expected call is built independently of sendSmsCallText: the trimmed text with each quote
  // written twice.
  for (char c : std::string(text::trim(text))) {
    doubled += c;
    if (c == '"') doubled += '"';
  }
  EXPECT_EQ(sendCall(), "SendSMS(\"0812\", \"" + doubled + "\",0)");
}

// Both arguments of SendSMS are trimmed and their quotes doubled: " 0812 " gives "0812", and "  a
// \"b\"\n " gives a ""b"" without the trailing newline and spaces.
TEST(CallTexts, ExactFormsAndQuoting) {
  ledra::glo::MODEM_PORT = " COM12";  // six characters, the global's width
  ledra::glo::MODEM_BAUDRATE = 115200;
  ledra::glo::MODEM_PARITY = "N";
  ledra::glo::MODEM_DATABITS = 8;
  ledra::glo::MODEM_STOPBITS = "1.5";
  EXPECT_EQ(modemConnectionCallText(), "Modem_Connection(\"COM12\",115200, \"N\", 8, \"1.5\")");
  ledra::glo::MODEM_PORT = "/a\"b";
  // A quote inside the port name is doubled the same way as in message text.
  EXPECT_EQ(modemConnectionCallText(), "Modem_Connection(\"/a\"\"b\",115200, \"N\", 8, \"1.5\")");
  EXPECT_EQ(sendSmsCallText(" 0812 ", "  a \"b\"\n ", true), "SendSMS(\"0812\", \"a \"\"b\"\"\",1)");
  EXPECT_EQ(automation::quotedText(""), "\"\"");
}

// Each init string must be non-empty and at most 32 characters, and the initSMS call must list
// them all quoted, separated by commas and closed by ")".
TEST(InitStrings, ShortAndNotReadableInTheProgram) {
  const auto strings = initSmsStrings();
  std::string expected = "initSMS(";
  for (const auto& s : strings) {
    EXPECT_FALSE(s.empty());
    EXPECT_LE(text::countChars(s), 32u);
    // The last element is found by address, not by value, so two equal strings still get the right
    // separator.
    expected += automation::quotedText(s) + (&s == &strings.back() ? ")" : ",");
  }
  EXPECT_EQ(initSmsCallText(), expected);
  // The size check makes sure a real program file was read before testing that none of the strings
  // appears in it verbatim.
  const std::string program = readFile(testing_modem::binDir() + "/tirva");
  ASSERT_GT(program.size(), 10000u);
  for (const auto& s : strings) EXPECT_EQ(program.find(s), std::string::npos) << s;
}

// ---------------------------------------------------------------------------
// `tirva send` as a child process.

struct ChildRun {
  // Stays -1 when the pipe cannot be made or the child does not exit normally.
  int exitCode = -1;
  std::string output;  // standard output and standard error
  double seconds = 0;
};

// Runs build/bin/tirva with `args` and the given environment changes
// (nullopt unsets), without a display. Gives up after two minutes (kills it)
// so that a hang fails the test instead of stalling the run.
ChildRun runTirva(const std::vector<std::string>& args,
             const std::map<std::string, std::optional<std::string>>& env) {
  // The pipe ends close on exec; dup2 copies the write end onto standard output and standard error
  // without that flag, so after execv only those two hold it open, and the parent sees end of file
  // when the child's output closes.
  int pipefd[2];
  if (::pipe2(pipefd, O_CLOEXEC) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  // In the child, the display variables are unset before the caller's changes are applied, so a
  // test can still set or unset any variable itself.
  if (pid == 0) {
    ::dup2(pipefd[1], 1);
    ::dup2(pipefd[1], 2);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    for (const auto& [k, v] : env) {
      if (v) ::setenv(k.c_str(), v->c_str(), 1);
      else ::unsetenv(k.c_str());
    }
    std::vector<std::string> argv = {testing_modem::binDir() + "/tirva"};
    argv.insert(argv.end(), args.begin(), args.end());
    // execv needs mutable, null-terminated pointers; they point into `argv`, which lives until
    // execv replaces the process.
    std::vector<char*> p;
    for (auto& a : argv) p.push_back(a.data());
    p.push_back(nullptr);
    ::execv(p[0], p.data());
    ::_exit(127);
  }
  ::close(pipefd[1]);
  ChildRun run;
  char buf[4096];
  // Reads until end of file. The two-minute limit applies to each wait for output, so a child that
  // keeps writing is not killed.
  for (;;) {
    pollfd pfd{pipefd[0], POLLIN, 0};
    const int ready = ::poll(&pfd, 1, 120000);
    // Both a timeout (0) and a poll error (-1) kill the child and stop reading.
    if (ready <= 0) {
      ::kill(pid, SIGKILL);
      run.output += "\n(killed: no end after two minutes)";
      break;
    }
    const ssize_t n = ::read(pipefd[0], buf, sizeof buf);
    if (n <= 0) break;
    run.output.append(buf, static_cast<std::size_t>(n));
  }
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A child ended by a signal, such as the kill above, reports -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// `flash` is true when the submitted message has class 0.
struct Received {
  std::string number;
  std::string text;
  int parts = 0;
  bool flash = false;
};

// The messages in the phone's sent.txt, concatenated parts joined.
std::vector<Received> received(const testing_modem::PhoneSim& phone) {
  // The parts are kept in a map ordered by sequence number, so they join in order whatever order
  // sent.txt lists them. Each message is complete when it has as many distinct sequences as its
  // stated total.
  std::vector<Received> out;
  std::map<int, std::map<int, std::string>> pending;  // reference -> sequence -> text
  for (const std::string& line : phone.fileLines("sent.txt")) {
    std::string error;
    const auto submit = pdu::decodeSubmit(line, &error);
    EXPECT_TRUE(submit) << error << " in " << line;
    if (!submit) continue;
    // A message without concatenation information counts as one part.
    if (!submit->ud.concat) {
      out.push_back({submit->destination.text, submit->ud.text, 1, submit->messageClass == 0});
      continue;
    }
    const pdu::Concat& c = *submit->ud.concat;
    auto& parts = pending[c.reference];
    parts[c.sequence] = submit->ud.text;
    if (parts.size() == c.total) {
      // The number and flash flag come from whichever part completed the message.
      Received r{submit->destination.text, "", c.total, submit->messageClass == 0};
      for (const auto& [seq, text] : parts) r.text += text;
      out.push_back(r);
      pending.erase(c.reference);
    }
  }
  // Parts left here belong to a message that never arrived whole.
  EXPECT_TRUE(pending.empty()) << "parts of an incomplete message in sent.txt";
  return out;
}

// The phone is not started in SetUp, so a test that never calls startPhone finds no phone on the
// port named in Tirva.INI.
class CliSend : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home());
    apptest::writePortTable(home() + "/Tirva.INI", phone_.link());
  }

  bool startPhone(const std::vector<std::string>& extra = {}) { return phone_.start(extra); }
  std::string home() const { return tmp_ / "home"; }
  // Only TIRVA_HOME is set, so each run uses this test's own program folder.
  ChildRun send(const std::vector<std::string>& args) { return runTirva(args, {{"TIRVA_HOME", home()}}); }
  std::string log() const { return readFile(home() + "/tirva.log"); }

  TempDir tmp_{"tirva-cli"};
  testing_modem::PhoneSim phone_{apptest::testFolderName("cli-")};  // one phone folder per test
};

TEST_F(CliSend, SendsOneSmsAndEndsWithOne) {
  ASSERT_TRUE(startPhone());
  // As if the interactive program were running: the command-line road does
  // not ask for the single instance.
  const ledra::UniqueHandle interactive = ledra::BEGINUNIQUE("tirva.exe");
  const ChildRun r = send({"send", "HP=+628123456789", "PESAN=Halo dari Tirva"});
  if (interactive) (void)ledra::ENDUNIQUE(interactive);
  EXPECT_EQ(r.exitCode, kExitSent) << r.output;
  // A successful send writes nothing on standard output or standard error.
  EXPECT_EQ(r.output, "");
  const auto got = received(phone_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].number, "+628123456789");
  EXPECT_EQ(got[0].text, "Halo dari Tirva");
  EXPECT_EQ(got[0].parts, 1);
  EXPECT_FALSE(got[0].flash);

  // The first start made the program folder and copied the shipped files.
  EXPECT_TRUE(fs::exists(home() + "/config.dat"));
  EXPECT_TRUE(fs::exists(home() + "/suara/sms_ok.wav"));
  EXPECT_TRUE(fs::is_directory(home() + "/data"));
  // Nothing is filed: the SMS folders are not even created.
  EXPECT_FALSE(fs::exists(home() + "/data/sent.dat"));
  EXPECT_FALSE(fs::exists(home() + "/data/outbox.dat"));
  EXPECT_FALSE(fs::exists(home() + "/tirva.log"));
}

struct TextCase {
  const char* label;
  std::vector<std::string> pesan;  // argv items after HP=
  std::string expected;
  int parts;
};

class CliTexts : public CliSend, public testing::WithParamInterface<TextCase> {};

// Appends numbered sentences until the text has at least `chars` bytes, then cuts it to exactly
// that; the text is plain ASCII, so bytes and characters count the same.
std::string longText(std::size_t chars) {
  std::string t;
  while (t.size() < chars) t += "Pesan panjang nomor " + std::to_string(t.size()) + ". ";
  return t.substr(0, chars);
}

std::string quotedText1600() {
  std::string t;
  while (t.size() < 1600) t += "Kata \"kutip\" dan \"\"dua\"\". ";
  return t.substr(0, 1600);
}

TEST_P(CliTexts, ArriveExactly) {
  const TextCase& c = GetParam();
  ASSERT_TRUE(startPhone());
  std::vector<std::string> args = {"send", "HP=081234567"};
  args.insert(args.end(), c.pesan.begin(), c.pesan.end());
  const ChildRun r = send(args);
  ASSERT_EQ(r.exitCode, kExitSent) << r.output;
  const auto got = received(phone_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].number, "081234567");
  EXPECT_EQ(got[0].text, c.expected);
  EXPECT_EQ(got[0].parts, c.parts);
}

// The expected texts of the cut cases are trimmed because a cut can end in a space; separate argv
// words after PESAN= arrive joined by single spaces.
const TextCase kTexts[] = {
    {"long_200", {"PESAN=" + longText(200)}, text::trimmed(longText(200)), 2},
    {"unicode", {"PESAN=Selamat pagi \xF0\x9F\x98\x80 \xE2\x80\x94 \xC4\x89"},
     "Selamat pagi \xF0\x9F\x98\x80 \xE2\x80\x94 \xC4\x89", 1},
    {"quotes_and_newline", {"PESAN=Dia bilang \"ya\" dan \"\"dua\"\"\nbaris dua"},
     "Dia bilang \"ya\" dan \"\"dua\"\"\nbaris dua", 1},
    // 1600 characters with quotes arrive whole: doubling never cuts them.
    {"quotes_1600", {"PESAN=" + quotedText1600()}, quotedText1600(), 11},
    // Longer than 1600: cut to 1600 characters.
    {"cut_to_1600", {"PESAN=" + longText(1700)}, text::trimmed(longText(1600)), 11},
    {"words_one_by_one", {"PESAN=Halo", "dari", "Tirva"}, "Halo dari Tirva", 1},
    {"trimmed", {"PESAN=   Halo   "}, "Halo", 1},
};

INSTANTIATE_TEST_SUITE_P(CliSend, CliTexts, testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.label); });

// With "--fail-send" the phone refuses the send: nothing arrives, and the refusal appears in
// tirva.log and in the component's smsmodem.log.
TEST_F(CliSend, RefusedByThePhoneGivesThirtyThreeAndTheLogLine) {
  ASSERT_TRUE(startPhone({"--fail-send"}));
  const ChildRun r = send({"send", "HP=0812", "PESAN=halo"});
  EXPECT_EQ(r.exitCode, kExitRefused) << r.output;
  EXPECT_TRUE(received(phone_).empty());
  const std::string line = log();
  EXPECT_NE(line.find("]  SendSMS() gagal. loc:msg_reference = ERROR\n"), std::string::npos) << line;
  // The component's own log in the program folder says why.
  EXPECT_NE(readFile(home() + "/smsmodem.log").find("500"), std::string::npos);
}

// No phone was started, so the port named in Tirva.INI has nothing behind it.
TEST_F(CliSend, NoPhoneOnThePortGivesThirtyThree) {
  // The port named in Tirva.INI does not exist: refused at once.
  const ChildRun r = send({"send", "HP=0812", "PESAN=halo"});
  EXPECT_EQ(r.exitCode, kExitRefused) << r.output;
  EXPECT_NE(log().find("SendSMS() gagal. loc:msg_reference = ERROR"), std::string::npos);
}

struct CodeCase {
  const char* label;
  std::vector<std::string> args;
  int exitCode;
  std::string output;
};

class CliCodes : public CliSend, public testing::WithParamInterface<CodeCase> {};

// None of these cases writes tirva.log.
TEST_P(CliCodes, ExitCodeAndStandardError) {
  const CodeCase& c = GetParam();
  const ChildRun r = send(c.args);
  EXPECT_EQ(r.exitCode, c.exitCode);
  EXPECT_EQ(r.output, c.output);
  EXPECT_FALSE(fs::exists(home() + "/tirva.log"));
}

// The command word is matched without regard to case ("SEND" works, "kirim" does not), "DERROR"
// set to no in either case silences the message on standard error, and a text of only spaces
// counts as no text.
const CodeCase kCodes[] = {
    {"not_send", {"hello"}, kExitNotSend, ""},
    {"not_send_with_parameters", {"kirim", "HP=1", "PESAN=x"}, kExitNotSend, ""},
    {"no_number", {"SEND", "PESAN=halo"}, kExitNoNumber, "Tirva: Nomor tujuan tidak disebutkan.\n"},
    {"no_number_quiet", {"SEND", "PESAN=halo", "DERROR=NO"}, kExitNoNumber, ""},
    {"no_text", {"send", "HP=0812"}, kExitNoText, "Tirva: Tidak ada pesan SMS.\n"},
    {"no_text_quiet", {"send", "HP=0812", "DERROR=no"}, kExitNoText, ""},
    {"blank_text_quiet", {"send", "HP=0812", "PESAN=   ", "DERROR=no"}, kExitNoText, ""},
};

INSTANTIATE_TEST_SUITE_P(CliSend, CliCodes, testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CliSend, MissingConfigIsAFatalErrorNamingTheFile) {
  // Shipped files that cannot supply config.dat: the record layer's fatal
  // error, on standard error, and an exit code that does not mean "sent".
  const std::string emptyShare = tmp_ / "empty-share";
  fs::create_directories(emptyShare);
  const ChildRun r = runTirva({"send", "HP=0812", "PESAN=halo"},
                         {{"TIRVA_HOME", home()}, {"TIRVA_SHARE_DIR", emptyShare}});
  EXPECT_EQ(r.exitCode, kExitFatal);
  EXPECT_NE(r.output.find("config.dat"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("could not be opened"), std::string::npos) << r.output;
}

TEST_F(CliSend, NoParametersAndNoDisplaySaysHowToSend) {
  // QT_QPA_PLATFORM is unset as well as the display variables, so the program has no way to show a
  // window and prints how to send instead, exiting with 1.
  const ChildRun r = runTirva({}, {{"TIRVA_HOME", home()}, {"QT_QPA_PLATFORM", std::nullopt}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("tirva send HP=<nomor> PESAN="), std::string::npos) << r.output;
}

TEST_F(CliSend, DeletedConfigComesBackFromTheShippedFiles) {
  ASSERT_TRUE(startPhone());
  ASSERT_EQ(send({"send", "HP=0812", "PESAN=satu"}).exitCode, kExitSent);
  // After a successful first run, the removed config.dat is copied again from the shipped files,
  // and the second message is still sent.
  fs::remove(home() + "/config.dat");
  const ChildRun r = send({"send", "HP=0812", "PESAN=dua"});
  EXPECT_EQ(r.exitCode, kExitSent) << r.output;
  EXPECT_EQ(received(phone_).size(), 2u);
}

}  // namespace
}  // namespace tirva
