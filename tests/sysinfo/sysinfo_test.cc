// The system queries: the home and XDG base folders, folder names with
// exactly one trailing "/", the state folder created private, idle time without a desktop, host name and
// 64-bit memory figures.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "halvo/sysinfo.h"
#include "support/env_var.h"
#include "support/temp_dir.h"

namespace {

using testsupport::EnvVar;

// The temporary folder: names of temporary files are easy to guess, so it
// must be a folder nobody else can write to, read or swap.
class TempPath : public ::testing::Test {
 protected:
  std::string mode(const std::string& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(st.st_mode & 07777));
    return text;
  }
  testsupport::TempDir tmp_{"halvo-temp"};
  std::string root_ = tmp_.string();
  EnvVar runtime_{"XDG_RUNTIME_DIR", root_ + "/run"};
  EnvVar cache_{"XDG_CACHE_HOME", root_ + "/cache"};
  EnvVar tmpdir_{"TMPDIR", root_ + "/shared"};
};

TEST_F(TempPath, IsAPrivateFolderUnderTheRuntimeFolder) {
  ASSERT_EQ(mkdir((root_ + "/run").c_str(), 0700), 0);
  EXPECT_EQ(halvo::VUTEMPPATH(), root_ + "/run/tirva/");
  EXPECT_EQ(mode(root_ + "/run/tirva"), "700");
  EXPECT_EQ(halvo::VUTEMPPATH(), root_ + "/run/tirva/");  // found again
}

TEST_F(TempPath, WithoutARuntimeFolderIsUnderTheCacheFolder) {
  EnvVar noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(halvo::VUTEMPPATH(), root_ + "/cache/tirva/");
  EXPECT_EQ(mode(root_ + "/cache"), "700");  // made on the way
  EXPECT_EQ(mode(root_ + "/cache/tirva"), "700");
  EnvVar relative("XDG_RUNTIME_DIR", "run");  // relative: ignored
  EXPECT_EQ(halvo::VUTEMPPATH(), root_ + "/cache/tirva/");
}

TEST_F(TempPath, AFolderOpenToOthersIsClosedAndALinkOrAForeignFolderIsPassedOver) {
  ASSERT_EQ(mkdir((root_ + "/run").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root_ + "/run/tirva").c_str(), 0777), 0);
  ASSERT_EQ(chmod((root_ + "/run/tirva").c_str(), 0777), 0);
  EXPECT_EQ(halvo::VUTEMPPATH(), root_ + "/run/tirva/");
  EXPECT_EQ(mode(root_ + "/run/tirva"), "700");

  // A link planted in its place leads elsewhere: the next folder is used.
  ASSERT_EQ(rmdir((root_ + "/run/tirva").c_str()), 0);
  ASSERT_EQ(mkdir((root_ + "/elsewhere").c_str(), 0777), 0);
  ASSERT_EQ(symlink((root_ + "/elsewhere").c_str(), (root_ + "/run/tirva").c_str()), 0);
  EXPECT_EQ(halvo::VUTEMPPATH(), root_ + "/cache/tirva/");

  // A runtime folder others can write to could have its entries swapped.
  ASSERT_EQ(unlink((root_ + "/run/tirva").c_str()), 0);
  ASSERT_EQ(chmod((root_ + "/run").c_str(), 0777), 0);
  EXPECT_EQ(halvo::VUTEMPPATH(), root_ + "/cache/tirva/");

  if (geteuid() == 0) {  // a folder of another user under the name
    ASSERT_EQ(chmod((root_ + "/run").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root_ + "/run/tirva").c_str(), 0700), 0);
    ASSERT_EQ(chown((root_ + "/run/tirva").c_str(), 65534, 65534), 0);
    EXPECT_EQ(halvo::VUTEMPPATH(), root_ + "/cache/tirva/");
  }
}

TEST_F(TempPath, LastComesAFolderOfTheUserInTheSharedTemporaryFolder) {
  EnvVar noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  EnvVar noCache("XDG_CACHE_HOME", std::nullopt);
  testsupport::writeFile(root_ + "/file", "");
  EnvVar noHome("HOME", root_ + "/file");  // no cache folder can be made under it
  ASSERT_EQ(mkdir((root_ + "/shared").c_str(), 01777), 0);
  ASSERT_EQ(chmod((root_ + "/shared").c_str(), 01777), 0);
  const std::string mine = root_ + "/shared/tirva-" + std::to_string(geteuid());
  EXPECT_EQ(halvo::VUTEMPPATH(), mine + "/");
  EXPECT_EQ(mode(mine), "700");
}

TEST(StateFolder, MadePrivateUnderXdgStateHome) {
  testsupport::TempDir tmp("halvo-test");
  EnvVar state("XDG_STATE_HOME", tmp / "state//");
  const std::string expected = tmp / "state/tirva/";
  EXPECT_EQ(halvo::VUWINDOWSDIRECTORY(), expected);
  struct stat st{};
  ASSERT_EQ(stat(expected.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((tmp / "state").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // missing parents made private too
  EXPECT_EQ(halvo::VUWINDOWSDIRECTORY(), expected);  // existing folder kept
}

TEST(StateFolder, FallsBackToHomeAndIgnoresRelativeXdgStateHome) {
  testsupport::TempDir tmp("halvo-test");
  EnvVar home("HOME", tmp.string() + "/");
  for (std::optional<std::string> xdg : {std::optional<std::string>{}, std::optional<std::string>{""},
                                         std::optional<std::string>{"relative/state"}}) {
    EnvVar state("XDG_STATE_HOME", xdg);
    EXPECT_EQ(halvo::VUWINDOWSDIRECTORY(), tmp / ".local/state/tirva/");
  }
}

TEST(StateFolder, UnmakableFolderGivesLoneSlash) {
  testsupport::TempDir tmp("halvo-test");
  testsupport::writeFile(tmp / "file", "not a folder");
  EnvVar state("XDG_STATE_HOME", tmp / "file");
  EXPECT_EQ(halvo::VUWINDOWSDIRECTORY(), "/");
}

TEST(HomeFolder, IsHomeWhenSetElseThePasswordEntry) {
  {
    EnvVar home("HOME", "/home/budi");
    EXPECT_EQ(halvo::homeFolder(), "/home/budi");
  }
  for (std::optional<std::string> unset : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    EnvVar home("HOME", unset);
    const passwd* pw = getpwuid(getuid());
    EXPECT_EQ(halvo::homeFolder(), pw && pw->pw_dir ? pw->pw_dir : "");
  }
}

TEST(XdgFolder, AbsoluteValueElseUnderHome) {
  struct Case {
    std::optional<std::string> value, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/x", "/home/budi", "/data/x"},
      {"/data/x/", "/home/budi", "/data/x/"},  // taken as it stands
      {std::nullopt, "/home/budi", "/home/budi/.local/share"},
      {"", "/home/budi/", "/home/budi/.local/share"},
      {"relative/data", "/home/budi//", "/home/budi/.local/share"},  // a relative value is ignored
      {std::nullopt, "/", "/.local/share"},
  };
  for (const Case& c : cases) {
    EnvVar value("TIRVA_TEST_XDG", c.value);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(halvo::xdgFolder("TIRVA_TEST_XDG", ".local/share"), c.expected)
        << (c.value ? *c.value : "(unset)") << " " << *c.home;
  }
}

TEST(IdleTime, WithoutADesktopIsMinusOne) {
  {
    EnvVar display("DISPLAY", std::nullopt);
    EXPECT_EQ(halvo::VUIDLETIME(), -1);
  }
  {
    EnvVar display("DISPLAY", ":4711");  // no such X server
    EXPECT_EQ(halvo::VUIDLETIME(), -1);
  }
}

// A virtual X server for the idle query; killed and reaped on destruction.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      // -noreset: the server would otherwise reset (and restart its idle
      // count) each time its last client leaves, as our query does.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0", "320x240x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients; nothing is
    // written when it could not start.
    char buf[16] = {};
    std::string number;
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
      number.append(buf, static_cast<std::size_t>(n));
      if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n')) number.pop_back();
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

TEST(IdleTime, AnX11DesktopAnswers) {
  if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay x;
  ASSERT_FALSE(x.name().empty()) << "Xvfb did not start";
  EnvVar display("DISPLAY", x.name());
  EXPECT_GE(halvo::VUIDLETIME(), 0);  // nobody types on a virtual display
}

TEST(Machine, VersionCodeIsZero) { EXPECT_EQ(halvo::VUOSVERSION(), 0); }

TEST(Machine, ComputerNameIsTheHostName) {
  char name[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  EXPECT_EQ(halvo::VUCOMPUTERNAME(), name);
}

TEST(Machine, MemoryFiguresAreTheKernelsIn64Bits) {
  // Read MemTotal ourselves: the figure must be the kernel's, in bytes, not
  // cut to 32 bits (any machine with more than 4 GiB shows the difference).
  std::ifstream in("/proc/meminfo");
  std::string label;
  long long kib = 0;
  ASSERT_TRUE(in >> label >> kib);
  ASSERT_EQ(label, "MemTotal:");
  const std::int64_t total = halvo::VUMEMORYTOTAL();
  EXPECT_EQ(total, static_cast<std::int64_t>(kib) * 1024);
  const std::int64_t available = halvo::VUMEMORYFREE();
  EXPECT_GT(available, 0);
  EXPECT_LE(available, total);
}

}  // namespace
