// `tirva receive` end to end: the program without a window, started as a
// child process against the virtual phone on a pseudo-terminal, receives a
// delivered SMS into the Inbox and the archive, ends with 0 on SIGTERM, and
// refuses with its exit codes when another Tirva runs or no phone answers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app_test_support.h"
#include "modem/phonesim_process.h"
#include "receive_command_line.h"
#include "support/processes.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ledra::FileId;

class TirvaReceive : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::startDataModuleOnce();
    fs::create_directories(home());
    fs::create_directories(tmp_ / "run");
    fs::permissions(tmp_ / "run", fs::perms::owner_all);
    apptest::writePortTable(home() + "/Tirva.INI", phone_.link());
    before_ = fs::current_path();
  }
  void TearDown() override {
    for (pid_t& pid : started_) testsupport::stopProgram(pid, 5000);
    fs::current_path(before_);
  }

  std::string home() const { return (tmp_ / "home"); }
  std::string log() const { return testsupport::readFile(home() + "/tirva.log"); }

  // `tirva receive` in the background, without a display.
  pid_t start(const std::string& output) {
    testsupport::ProcessOptions o;
    o.output = (tmp_ / output);
    o.withoutDisplay = true;
    o.setEnv = {"TIRVA_HOME=" + home(), "XDG_RUNTIME_DIR=" + (tmp_ / "run"),
                "XDG_STATE_HOME=" + (tmp_ / "state"), "QT_QPA_PLATFORM="};
    const pid_t pid = testsupport::startProgram({testing_modem::binDir() + "/tirva", "receive"}, o);
    started_.push_back(pid);
    return pid;
  }
  int run(const std::string& output) {
    pid_t pid = start(output);
    const int code = testsupport::waitProgram(pid);
    started_.pop_back();
    return code;
  }
  // The records of a file of the program folder, once the program made it.
  long records(FileId id) {
    if (!fs::exists(home() + "/" + ledra::declaration(id).diskName)) return 0;
    fs::current_path(home());
    const long n = apptest::recordCount(id);
    fs::current_path(before_);
    return n;
  }
  bool waitFor(const std::function<bool()>& done, int seconds = 20) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  testsupport::TempDir tmp_{"tirva-receive"};
  testing_modem::PhoneSim phone_{apptest::testFolderName("receive-")};
  std::vector<pid_t> started_;
  fs::path before_;
};

TEST_F(TirvaReceive, ReceivesUntilSigtermThenEndsWithZero) {
  ASSERT_TRUE(phone_.start());
  pid_t pid = start("out.txt");
  ASSERT_TRUE(waitFor([&] { return log().find("tirva receive: menerima SMS") != std::string::npos; })) << log();
  ASSERT_TRUE(phone_.deliver("+6281234567", "Tanpa jendela"));
  ASSERT_TRUE(waitFor([&] { return records(FileId::INBOX) == 1; })) << log();
  EXPECT_EQ(records(FileId::DBSMS), 1);

  // While it runs, a second one (or the window program) is refused.
  EXPECT_EQ(run("second.txt"), tirva::kReceiveInUse);
  EXPECT_NE(testsupport::readFile((tmp_ / "second.txt")).find("Tirva sudah berjalan"), std::string::npos);

  EXPECT_EQ(testsupport::stopProgram(pid, 10000), tirva::kReceiveStopped);
  started_.clear();
  EXPECT_NE(log().find("tirva receive: berhenti."), std::string::npos);
  EXPECT_EQ(records(FileId::INBOX), 1);
}

TEST_F(TirvaReceive, NoPhoneAnswers) {
  // The port table points at a link no phone serves.
  EXPECT_EQ(run("out.txt"), tirva::kReceiveNoPhone);
  EXPECT_NE(log().find("Komputer tidak terhubung dengan hardware."), std::string::npos) << log();
}

}  // namespace
