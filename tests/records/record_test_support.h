// Shared by the data-module tests: a fresh working folder per test (fixed
// record-file names are relative to the working directory), an error display
// that records what it was asked to show, and clean-up of every use the test
// left open on this thread's access objects.
#pragma once

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/module.h"

namespace ledra::testing {

struct Shown {
  std::string text, title, buttons;
};

class RecordingDisplay : public ErrorDisplay {
 public:
  int message(const std::string& text, const std::string& title, Icon, const std::string& buttons,
              int defaultButton) override {
    shown.push_back({text, title, buttons});
    return answer ? answer : defaultButton;
  }
  void endProgram() override { ++ended; }
  std::vector<Shown> shown;
  int answer = 0;
  int ended = 0;
};

class WorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ASSERT_EQ(mkdir("data", 0700), 0);
    errors_.setDisplay(&display_);
    for (int i = 0; i < kFileCount; ++i) {
      FileManager& a = access(static_cast<FileId>(i));
      a.setErrors(&errors_);
      a.setUp();
      a.setLockRecover(1);  // keep lock waits short in tests
    }
  }
  void TearDown() override {
    for (int i = 0; i < kFileCount; ++i) {
      FileManager& a = access(static_cast<FileId>(i));
      while (a.opened() > 0) (void)a.close();
      a.setErrors(nullptr);
    }
    std::filesystem::current_path(old_);
  }
  // Titles of the errors shown so far.
  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const auto& s : display_.shown) t.push_back(s.title);
    return t;
  }
  testsupport::TempDir tmp_{"ledra-test"};
  std::string dir_ = tmp_.string();
  std::filesystem::path old_;
  RecordingDisplay display_;
  ErrorClass errors_;
};

inline std::string childProgram() {
  const char* bin = std::getenv("TIRVA_BIN_DIR");
  return std::string(bin ? bin : "bin") + "/records_child";
}

}  // namespace ledra::testing

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

namespace ledra::testing {

// A child process started from the test; killed and reaped on destruction.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    kill(SIGKILL);
    if (out_ >= 0) close(out_);
  }
  // Waits for the child's "ready" line; false when it ended first.
  bool ready() {
    std::string got;
    char c;
    while (read(out_, &c, 1) == 1) {
      if (c == '\n') return got == "ready";
      got += c;
    }
    return false;
  }
  // Everything the child wrote after what was read so far, up to its end
  // (call after kill).
  std::string rest() {
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = read(out_, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    return got;
  }
  void kill(int sig) {
    if (pid_ <= 0) return;
    ::kill(pid_, sig);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace ledra::testing
