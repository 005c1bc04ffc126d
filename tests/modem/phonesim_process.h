// Starts tirva-phonesim for a test in a fresh temporary folder and stops it
// (SIGTERM, then SIGKILL) when the test ends; removes the folder. The
// processes themselves are started and stopped by tests/support/processes.h.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/processes.h"

namespace testing_modem {

inline std::string binDir() { return testsupport::programDir(); }
using testsupport::runProgram;

class PhoneSim {
 public:
  explicit PhoneSim(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() /
           ("tirva-phonesim-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "state");
  }
  ~PhoneSim() {
    stop();
    std::filesystem::remove_all(dir_);
  }

  std::string link() const { return (dir_ / "phone").string(); }
  std::filesystem::path state() const { return dir_ / "state"; }
  std::filesystem::path dir() const { return dir_; }

  // Starts the phone with extra switches and waits for its link.
  bool start(const std::vector<std::string>& extra = {}) {
    pid_ = testsupport::startPhoneSim(link(), state().string(), extra);
    return pid_ > 0;
  }

  void stop() { testsupport::stopProgram(pid_, 2000); }

  // tirva-phonesim deliver --state DIR --from FROM --text TEXT [extra...]
  bool deliver(const std::string& from, const std::string& text,
               const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {binDir() + "/tirva-phonesim", "deliver", "--state",
                                     state().string(), "--from", from, "--text", text};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return runProgram(argv) == 0;
  }

  std::vector<std::string> fileLines(const std::string& name) const {
    std::ifstream in(state() / name);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line))
      if (!line.empty()) out.push_back(line);
    return out;
  }

  pid_t pid() const { return pid_; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
};

}  // namespace testing_modem
