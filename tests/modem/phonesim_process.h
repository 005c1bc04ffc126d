// Starts tirva-phonesim for a test in a fresh temporary folder and stops it
// (SIGTERM, then SIGKILL) when the test ends; removes the folder.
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

namespace testing_modem {

inline std::string binDir() {
  const char* d = std::getenv("TIRVA_BIN_DIR");
  return d ? d : "bin";
}

// Runs a program to its end; returns its exit status (-1 when it could not run).
inline int runProgram(const std::vector<std::string>& argv, std::string* out = nullptr) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipefd[1], 1);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipefd[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    std::vector<std::string> argv = {binDir() + "/tirva-phonesim", "--link", link(), "--state",
                                     state().string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    for (int i = 0; i < 500; ++i) {
      if (std::filesystem::exists(link())) return true;
      int status;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
      int status;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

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
