// Shared by the data-module tests: the working folder of every test
// (support/record_folder.h) with an error display that records the text,
// title and buttons it was asked to show.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/module.h"
#include "support/record_folder.h"
#include "support/temp_dir.h"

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

class WorkFolder : public testsupport::RecordFolder<RecordingDisplay> {
 protected:
  WorkFolder() : RecordFolder("ledra-test") {}
  // Titles of the errors shown so far.
  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const auto& s : display_.shown) t.push_back(s.title);
    return t;
  }
  std::string dir_ = tmp_.string();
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
