// Single-instance test and temporary folder.
#include "ledra/system_helpers.h"

#include <gtest/gtest.h>

#include "support/env_var.h"
#include "support/temp_dir.h"
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

using testsupport::EnvVar;

// Kills and reaps a child process when the test leaves, whatever happened.
struct ChildGuard {
  // The child's process id, or 0 once the test has reaped the child itself so that the destructor
  // has nothing left to do.
  pid_t pid;
  ~ChildGuard() {
    // Only positive ids are signalled: 0 means the test already reaped the child, and kill() with
    // 0 or a negative id would signal a whole process group instead of one process.
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// Each test gets a fresh temporary folder as XDG_RUNTIME_DIR, so lock files from one test never
// meet another test's.
class UniqueTest : public ::testing::Test {
 protected:
  void SetUp() override { env_.emplace("XDG_RUNTIME_DIR", dir_); }
  // TearDown runs before the members are destroyed, so the variable is dropped while tmp_ still
  // exists.
  void TearDown() override { env_.reset(); }
  testsupport::TempDir tmp_{"tirva-unique"};
  // Depends on tmp_ being declared, and so built, before it; swapping the two members would read
  // an unbuilt TempDir.
  std::string dir_ = tmp_.string();
  std::optional<EnvVar> env_;
};

// Within one process a name can be held once: a second start gets 0, names are compared after
// trimming, ending frees the name for a new start, and ending a handle twice, or handle 0, gives
// -1.
TEST_F(UniqueTest, SecondCallInTheSameProcessGetsZero) {
  const ledra::UniqueHandle first = ledra::BEGINUNIQUE("tirva.exe");
  EXPECT_NE(first, 0);
  EXPECT_EQ(ledra::BEGINUNIQUE("tirva.exe"), 0);
  EXPECT_EQ(ledra::BEGINUNIQUE("  tirva.exe  "), 0);  // same name once trimmed
  const ledra::UniqueHandle other = ledra::BEGINUNIQUE("other.exe");
  EXPECT_NE(other, 0);
  EXPECT_EQ(ledra::ENDUNIQUE(first), 0);
  EXPECT_EQ(ledra::ENDUNIQUE(first), -1);  // already closed
  const ledra::UniqueHandle again = ledra::BEGINUNIQUE("tirva.exe");
  EXPECT_NE(again, 0);
  EXPECT_EQ(ledra::ENDUNIQUE(again), 0);
  EXPECT_EQ(ledra::ENDUNIQUE(other), 0);
  // 0 is what a refused start returns, so ending it must fail rather than release anything.
  EXPECT_EQ(ledra::ENDUNIQUE(0), -1);
}

TEST_F(UniqueTest, LockFileLivesInThePrivateFolderUnderTheRuntimeFolder) {
  // The expected layout is "<runtime>/tirva/<name>_UEvent.lock".
  EXPECT_EQ(ledra::uniqueLockPath("tirva.exe"), dir_ + "/tirva/tirva.exe_UEvent.lock");
}

TEST_F(UniqueTest, AnyNameStaysInsideTheFolder) {
  // Separators, "..", an empty name, non-ASCII text and two 400-character names that differ only
  // in a final 'y' must each map to a distinct file directly in the private folder, with a file
  // name of at most 255 bytes.
  const std::string names[] = {"../../etc/passwd", "a/b", "..", "", "nama kontak ü", std::string(400, 'x'),
                               std::string(400, 'x') + "y"};
  std::string previous;
  for (const std::string& name : names) {
    const fs::path path = ledra::uniqueLockPath(name);
    EXPECT_EQ(path.parent_path(), fs::path(dir_) / "tirva") << name;
    EXPECT_LE(path.filename().string().size(), 255u) << name;
    // Only neighbours in the array are compared; the two long names sit next to each other, so a
    // cut that drops the final 'y' is caught.
    EXPECT_NE(path.string(), previous);  // distinct names, distinct files
    previous = path.string();
    const ledra::UniqueHandle h = ledra::BEGINUNIQUE(name);
    EXPECT_NE(h, 0) << name;
    EXPECT_EQ(ledra::ENDUNIQUE(h), 0);
  }
}

TEST_F(UniqueTest, AnotherProcessIsRefusedUntilTheHolderEnds) {
  // The child reports through the pipe once it holds the lock, so the parent's own attempt cannot
  // run before the child's.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first instance: takes the lock, says so, then waits to be killed.
    const char ok = ledra::BEGINUNIQUE("tirva.exe") != 0 ? '1' : '0';
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  // Built right after fork, so a failing ASSERT below still kills and reaps the child.
  ChildGuard guard{child};
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(ok, '1');
  EXPECT_EQ(ledra::BEGINUNIQUE("tirva.exe"), 0);

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The child is already reaped; the guard must not signal its pid again, as that id may have been
  // reused.
  guard.pid = 0;
  // The holder died without cleaning up: the next start still gets in.
  const ledra::UniqueHandle h = ledra::BEGINUNIQUE("tirva.exe");
  EXPECT_NE(h, 0);
  EXPECT_EQ(ledra::ENDUNIQUE(h), 0);
}

// With no runtime folder the lock goes to "$XDG_CACHE_HOME/tirva/", so a read-only file of the
// same name planted directly in TMPDIR is never touched.
TEST_F(UniqueTest, WithoutARuntimeFolderAnotherUsersLockFileInTheSharedTempFolderDoesNotMatter) {
  // Without XDG_RUNTIME_DIR the lock used to be in /tmp, where a file of
  // another user under its name kept every start out.
  EnvVar noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  EnvVar cache("XDG_CACHE_HOME", dir_ + "/cache");
  EnvVar tmp("TMPDIR", dir_);
  const std::string planted = dir_ + "/tirva.exe_UEvent.lock";
  testsupport::writeFile(planted, "");
  if (::geteuid() == 0) {
    // As root the file is handed to uid and gid 65534 so another user owns it; otherwise the 0444
    // mode alone makes it unwritable.
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);  // nobody's
  }
  ASSERT_EQ(::chmod(planted.c_str(), 0444), 0);
  EXPECT_EQ(ledra::uniqueLockPath("tirva.exe"), dir_ + "/cache/tirva/tirva.exe_UEvent.lock");
  const ledra::UniqueHandle h = ledra::BEGINUNIQUE("tirva.exe");
  EXPECT_NE(h, 0);
  EXPECT_EQ(ledra::ENDUNIQUE(h), 0);
}

TEST(GetTempPath, IsThePrivateFolderOrEmptyWhenTooLong) {
  testsupport::TempDir tmp("tirva-gettemp");
  // A runtime folder whose private folder "<runtime>/tirva/" is 260 characters.
  const std::string long253 = tmp.string() + "/" + std::string(252 - tmp.string().size(), 'd');
  struct Row {
    std::string runtime;
    std::string expected;
  } rows[] = {
      {tmp.string(), tmp.string() + "/tirva/"},
      {tmp.string() + "/ü", tmp.string() + "/ü/tirva/"},
      {long253, long253 + "/tirva/"},
      {long253 + "d", ""},  // 261 characters
  };
  for (const Row& r : rows) {
    fs::create_directories(r.runtime);
    // The folder is made owner-only, as the XDG base directory rules require of a runtime folder.
    fs::permissions(r.runtime, fs::perms::owner_all);
    // Scoped to a single pass of the loop, so each row sets its own value.
    EnvVar env("XDG_RUNTIME_DIR", r.runtime);
    EXPECT_EQ(ledra::GETTEMPPATH(), r.expected) << r.runtime;
  }
}

}  // namespace
