// Opening files with the desktop's program: the checks before launching,
// the argument the opener gets (one, verbatim, absolute), Internet
// shortcuts, and the mapping of the opener's outcome to launch results.
// TIRVA_OPENER points at a script that records its arguments and exits with
// the status the test asks for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cifra/cifra.h"
#include "support/temp_dir.h"

namespace {

class DesktopOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    opener_ = tmp_ / "opener.sh";
    testsupport::writeFile(opener_,
                           "#!/bin/sh\n"
                           "echo $$ > \"$OPENER_PID\"\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OPENER_ARGS\"\n"
                           "[ -n \"$OPENER_SLEEP\" ] && exec sleep \"$OPENER_SLEEP\"\n"
                           "exit \"${OPENER_EXIT:-0}\"\n");
    ASSERT_EQ(chmod(opener_.c_str(), 0755), 0);
    setenv("TIRVA_OPENER", opener_.c_str(), 1);
    setenv("OPENER_ARGS", (tmp_ / "args").c_str(), 1);
    setenv("OPENER_PID", (tmp_ / "pid").c_str(), 1);
    unsetenv("OPENER_EXIT");
    unsetenv("OPENER_SLEEP");
    testsupport::writeFile(tmp_ / "tirva.log", "[05-03-2010 9:05:07]  X\n");
  }
  void TearDown() override {
    unsetenv("TIRVA_OPENER");
    unsetenv("OPENER_EXIT");
    unsetenv("OPENER_SLEEP");
  }
  // The arguments of the last run, one a line; "" when it did not run.
  std::string args() const { return testsupport::readFile(tmp_ / "args"); }
  bool ran() const { return std::filesystem::exists(tmp_ / "args"); }
  void forget() const { std::filesystem::remove(tmp_ / "args"); }

  testsupport::TempDir tmp_{"cifra-open"};
  std::string opener_;
};

TEST_F(DesktopOpener, StartsTheOpenerWithTheAbsolutePath) {
  const std::string log = tmp_ / "tirva.log";
  EXPECT_EQ(cifra::openWithDesktop(log), 42);
  EXPECT_EQ(args(), log + "\n");
  forget();
  EXPECT_EQ(cifra::openWithDesktop("  " + log + "  "), 42);  // blanks around the path trimmed
  EXPECT_EQ(args(), log + "\n");
}

TEST_F(DesktopOpener, NamesReachTheOpenerVerbatimAsOneArgument) {
  const std::string odd = tmp_ / "-a; b $(touch pwned) `x` 'q\" *.log";
  testsupport::writeFile(odd, "x");
  EXPECT_EQ(cifra::openWithDesktop(odd), 42);
  EXPECT_EQ(args(), odd + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));

  // A relative name starting with "-" goes out absolute, never as an option.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(tmp_.path());
  testsupport::writeFile("-h", "x");
  forget();
  EXPECT_EQ(cifra::openWithDesktop("-h"), 42);
  std::filesystem::current_path(old);
  EXPECT_EQ(args(), tmp_ / "-h\n");
}

TEST_F(DesktopOpener, PathsThatCannotBeOpenedAreRefusedBeforeLaunching) {
  struct Case {
    std::string path;
    int result;
  };
  const Case cases[] = {
      {tmp_ / "missing.log", 2},
      {tmp_ / "no-folder/tirva.log", 3},
      {tmp_ / "tirva.log/inside", 3},  // a file used as a folder
      {"", 2},
      {"   ", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cifra::openWithDesktop(c.path), c.result) << c.path;
    EXPECT_FALSE(ran()) << c.path;
  }
}

TEST_F(DesktopOpener, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string secret = tmp_ / "secret.log";
  testsupport::writeFile(secret, "x");
  ASSERT_EQ(chmod(secret.c_str(), 0000), 0);
  EXPECT_EQ(cifra::openWithDesktop(secret), 5);
  EXPECT_FALSE(ran());
}

TEST_F(DesktopOpener, OpenerOutcomesMapToLaunchResults) {
  struct Case {
    const char* exitStatus;
    int result;
  };
  const Case cases[] = {
      {"0", 42},  // started
      {"1", 0},   // the opener's own usage error
      {"2", 2},   // a file passed does not exist
      {"3", 31},  // a required tool (an associated program) is missing
      {"4", 2},   // the action failed
      {"7", 0},
  };
  for (const auto& c : cases) {
    setenv("OPENER_EXIT", c.exitStatus, 1);
    EXPECT_EQ(cifra::openWithDesktop(tmp_ / "tirva.log"), c.result) << "exit " << c.exitStatus;
  }
}

TEST_F(DesktopOpener, MissingOpenerMeansNoProgramAssociated) {
  setenv("TIRVA_OPENER", (tmp_ / "no-such-opener").c_str(), 1);
  EXPECT_EQ(cifra::openWithDesktop(tmp_ / "tirva.log"), 31);
}

TEST_F(DesktopOpener, InternetShortcutsOpenTheirAddress) {
  struct Case {
    std::string content;
    int result;
    std::string opened;  // "" when the opener must not run
  };
  const Case cases[] = {
      {"[InternetShortcut]\r\nURL=https://example.org/tirva\r\n", 42, "https://example.org/tirva"},
      {"[InternetShortcut]\nurl= http://example.org/ \n", 42, "http://example.org/"},
      {"[InternetShortcut]\nURL=mailto:someone@example.org\n", 42, "mailto:someone@example.org"},
      {"[InternetShortcut]\nURL=file:///etc/passwd\n", 2, ""},
      {"[InternetShortcut]\nURL=javascript:alert(1)\n", 2, ""},
      {"[InternetShortcut]\nURL=--help\n", 2, ""},
      {"[InternetShortcut]\n", 2, ""},
      // A page beside the shortcut (the program's own help), by its full path.
      {"[InternetShortcut]\nURL=help/Pengantar.htm\n", 42, (tmp_ / "help/Pengantar.htm")},
      {"[InternetShortcut]\nURL=help/Hilang.htm\n", 2, ""},
      {"[InternetShortcut]\nURL=help/../../etc/passwd\n", 2, ""},
      {"[InternetShortcut]\nURL=/etc/passwd\n", 2, ""},
  };
  std::filesystem::create_directories(tmp_.path() / "help");
  testsupport::writeFile(tmp_ / "help/Pengantar.htm", "<html></html>");
  for (const auto& c : cases) {
    testsupport::writeFile(tmp_ / "website.url", c.content);
    forget();
    EXPECT_EQ(cifra::openWithDesktop(tmp_ / "website.url"), c.result) << c.content;
    EXPECT_EQ(ran() ? args() : "", c.opened.empty() ? "" : c.opened + "\n") << c.content;
  }
}

TEST_F(DesktopOpener, AViewerInTheForegroundCountsAsStarted) {
  // An opener still running after its wait limit has started; it is reaped
  // later. The test ends it itself.
  setenv("OPENER_SLEEP", "60", 1);
  EXPECT_EQ(cifra::openWithDesktop(tmp_ / "tirva.log"), 42);
  const pid_t pid = std::stoi(testsupport::readFile(tmp_ / "pid"));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), 0);  // still running
  ::kill(pid, SIGKILL);
}

TEST_F(DesktopOpener, RunFileExtentionOpensTheLog) {
  cifra::RUN_FILE_EXTENTION(0, tmp_ / "tirva.log");
  EXPECT_EQ(args(), tmp_ / "tirva.log\n");
}

}  // namespace
