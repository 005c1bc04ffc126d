// One owner per port: the serial lock file (a live holder is named, a stale
// one taken over, old binary lock files read), the flock holder from
// /proc/locks, and openSerial refusing a held line with the holder's id.
#include "port_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "serial_port.h"

namespace smsmodem {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A child process that lives until killed, and one that is gone already.
pid_t livingChild() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::pause();
    ::_exit(0);
  }
  return pid;
}
pid_t goneProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}
void endChild(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}
// A living child whose process id, written as a binary int, starts with a
// byte that looks like an ASCII digit (30768 is "0x\0\0"); -1 when none came
// up in a few hundred forks.
pid_t livingChildWithDigitLowByte() {
  for (int tries = 0; tries < 600; ++tries) {
    const pid_t pid = livingChild();
    if ((pid & 0xFF) >= '0' && (pid & 0xFF) <= '9') return pid;
    endChild(pid);
  }
  return -1;
}

class PortLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("tirva-lock-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master_);
    ::unlockpt(master_);
    device_ = ::ptsname(master_);
  }
  void TearDown() override {
    ::close(master_);
    fs::remove_all(folder_);
  }
  fs::path lockFile() const { return folder_ / lockFileName(device_); }
  std::vector<std::string> folders() const { return {folder_.string()}; }

  fs::path folder_;
  int master_ = -1;
  std::string device_;
};

TEST_F(PortLockTest, NamesFollowTheDeviceThroughItsLinks) {
  EXPECT_EQ(lockFileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
  EXPECT_EQ(lockFileName("/dev/ttyACM1"), "LCK..ttyACM1");
  const std::string pts = device_.substr(5);  // "pts/N"
  EXPECT_EQ(lockFileName(device_), "LCK.." + pts.substr(0, 3) + "_" + pts.substr(4));
  fs::create_symlink(device_, folder_ / "by-id-modem");
  EXPECT_EQ(lockFileName((folder_ / "by-id-modem").string()), lockFileName(device_));
}

TEST_F(PortLockTest, TheLockHoldsOurIdUntilReleased) {
  auto first = PortLock::acquire(device_, folders());
  ASSERT_TRUE(first.lock);
  EXPECT_FALSE(first.busy);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%10d\n", static_cast<int>(::getpid()));
  EXPECT_EQ(readAll(lockFile()), expected);

  auto second = PortLock::acquire(device_, folders());
  EXPECT_FALSE(second.lock);
  EXPECT_TRUE(second.busy);
  EXPECT_EQ(second.holder, ::getpid());

  first.lock.reset();
  EXPECT_FALSE(fs::exists(lockFile()));
  EXPECT_TRUE(PortLock::acquire(device_, folders()).lock);
}

TEST_F(PortLockTest, LockFilesOfOtherProgramsAsTheyWriteThem) {
  struct Case {
    const char* what;
    bool living;   // the file names a living process
    bool binary;   // written as a four-byte int by an old tool
    bool garbage;  // names no process at all
    bool digitLowByte = false;  // the binary id's first byte looks like a digit
  };
  const Case cases[] = {
      {"ASCII, living holder", true, false, false},
      {"binary, living holder", true, true, false},
      {"binary, living holder, low byte a digit", true, true, false, true},
      {"ASCII, holder gone", false, false, false},
      {"binary, holder gone", false, true, false},
      {"garbage", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t holder = c.digitLowByte ? livingChildWithDigitLowByte() : c.living ? livingChild() : goneProcess();
    ASSERT_GT(holder, 0);
    {
      std::ofstream out(lockFile(), std::ios::binary | std::ios::trunc);
      if (c.garbage) {
        out << "not a pid\n";
      } else if (c.binary) {
        const int pid = holder;
        out.write(reinterpret_cast<const char*>(&pid), sizeof pid);
      } else {
        char text[16];
        std::snprintf(text, sizeof text, "%10d\n", holder);
        out << text;
      }
    }
    auto r = PortLock::acquire(device_, folders());
    if (c.living) {
      EXPECT_TRUE(r.busy);
      EXPECT_EQ(r.holder, holder);
      EXPECT_FALSE(r.lock);
      EXPECT_TRUE(fs::exists(lockFile()));  // never taken from a living holder
      endChild(holder);
      fs::remove(lockFile());
    } else {
      EXPECT_FALSE(r.busy);
      ASSERT_TRUE(r.lock);  // stale: taken over
      EXPECT_NE(r.note.find("stale"), std::string::npos) << r.note;
      r.lock.reset();
    }
  }
}

TEST_F(PortLockTest, WithoutAWritableFolderTheLineGoesWithoutALockFile) {
  auto r = PortLock::acquire(device_, {(folder_ / "missing").string()});
  EXPECT_FALSE(r.lock);
  EXPECT_FALSE(r.busy);
  EXPECT_FALSE(r.note.empty());
}

TEST_F(PortLockTest, ASecondOpenOfTheLineNamesTheHolder) {
  LineSettings s;
  s.baud = 115200;
  OpenResult first = openSerial(device_, s, folders());
  ASSERT_TRUE(first.port) << first.error.description;
  EXPECT_TRUE(fs::exists(lockFile()));

  OpenResult second = openSerial(device_, s, folders());
  EXPECT_FALSE(second.port);
  EXPECT_EQ(second.error.code, kPortOpenFailed);
  EXPECT_NE(second.error.description.find("another program (process " + std::to_string(::getpid()) + ")"),
            std::string::npos)
      << second.error.description;

  // A program that honours no lock file is still kept out by the flock,
  // and named from /proc/locks.
  fs::remove(lockFile());
  OpenResult third = openSerial(device_, s, folders());
  EXPECT_FALSE(third.port);
  EXPECT_NE(third.error.description.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
      << third.error.description;
  EXPECT_FALSE(fs::exists(lockFile()));  // the refused open leaves no lock file behind
  EXPECT_EQ(flockHolder(device_), ::getpid());

  first.port->close();
  EXPECT_FALSE(fs::exists(lockFile()));
  EXPECT_EQ(flockHolder(device_), 0);
  OpenResult again = openSerial(device_, s, folders());
  EXPECT_TRUE(again.port) << again.error.description;
}

}  // namespace
}  // namespace smsmodem
