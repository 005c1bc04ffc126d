// Receiving on its own killed in the middle of a read: at the next start
// every message the phone held is in INBOX and DBSMS exactly once, and the
// phone is emptied as the setting asks. The first run is a child process
// (forked before any window exists) killed at a point of the read the
// virtual phone's command log shows; the next start runs in the test.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "auto_receive.h"
#include "send_test_support.h"

namespace {

using ledra::FileId;
using Clock = std::chrono::steady_clock;

// The window's part as the routines see it, with the connection call text
// that reaches the virtual phone.
class PhoneUi : public sendtest::RecordingUi {
 public:
  explicit PhoneUi(std::string link) : link_(std::move(link)) {}
  std::string connectionCallText() override { return "Modem_Connection(\"" + link_ + "\",115200, \"N\", 8, \"1\")"; }

 private:
  std::string link_;
};

// Connects and ticks receiving until `done` holds or `seconds` pass.
void receiveUntil(const std::string& link, const std::function<bool()>& done, int seconds) {
  PhoneUi ui(link);
  tirva::PhoneConnection phone(ui);
  if (!phone.InitPhone()) {
    ADD_FAILURE() << "no connection: " << phone.lastErrorDescription();
    return;
  }
  tirva::AutoReceive::Hooks hooks;
  hooks.memory = [] { return tirva::MemoryChoice::Sim; };
  tirva::AutoReceive receive(phone, ui, hooks);
  receive.setSettings({true, 1, 0, false});
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (!done() && Clock::now() < deadline) {
    receive.tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::vector<std::string> texts(FileId id) {
  std::vector<std::string> out;
  ledra::FileManager& f = ledra::access(id);
  EXPECT_EQ(f.open(), 0);
  const std::string field = ledra::declaration(id).prefix + ":TEXT";
  if (f.positionStart().ok())
    while (f.next().ok()) out.push_back(f.buffer().text(field));
  (void)f.close();
  std::sort(out.begin(), out.end());
  return out;
}

int commandsLike(const std::filesystem::path& log, const std::string& command) {
  std::ifstream in(log);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(command) != std::string::npos) ++n;
  return n;
}

struct KillPoint {
  const char* name;
  const char* command;  // killed once the phone has seen this command ...
  int count;            // ... this many times
};

class AutoReceiveKill : public ::testing::TestWithParam<KillPoint> {};

TEST_P(AutoReceiveKill, NothingIsLostOrDoubledAtTheNextStart) {
  testsupport::ensureApp();  // the wait cursor of the phone routines
  sendtest::ProgramFolder folder;
  ledra::glo::HAPUS_INBOX_HP_SINKRON = "Y";  // as the window loads it from "config.dat"
  testing_modem::PhoneSim phone(std::string("receive-kill-") + GetParam().name);
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i) {
    expected.push_back("Pesan nomor " + std::to_string(i));
    ASSERT_TRUE(phone.deliver("+6281100" + std::to_string(i), expected.back(),
                              {"--time", "2024-05-01 10:3" + std::to_string(i) + ":00+07"}));
  }
  const auto log = phone.dir() / "at.log";
  ASSERT_TRUE(phone.start({"--delay-ms", "100", "--log", log.string()}));

  const pid_t child = ::fork();
  if (child == 0) {
    receiveUntil(phone.link(), [] { return false; }, 60);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  const auto start = Clock::now();
  while (commandsLike(log, GetParam().command) < GetParam().count && Clock::now() - start < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before it was killed";
  ASSERT_GE(commandsLike(log, GetParam().command), GetParam().count);

  ASSERT_FALSE(phone.fileLines("SM.txt").empty());  // the read was cut short

  // The next start.
  receiveUntil(phone.link(), [&] { return phone.fileLines("SM.txt").empty(); }, 30);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts(FileId::INBOX), expected);
  EXPECT_EQ(texts(FileId::DBSMS), expected);
  EXPECT_TRUE(phone.fileLines("SM.txt").empty());
  ledra::glo::HAPUS_INBOX_HP_SINKRON = "";
}

INSTANTIATE_TEST_SUITE_P(Points, AutoReceiveKill,
                         ::testing::Values(KillPoint{"listing", "AT+CMGL", 1}, KillPoint{"deleting", "AT+CMGD", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
