// Test helpers for the virtual phone: a fresh temporary folder, the phone as
// a child process on a link in it, and a minimal AT client on that link.
// Everything is cleaned up by destructors: the phone gets SIGTERM (SIGKILL
// if it lingers) and the folder is removed.
#pragma once

#include <gtest/gtest.h>

#include "support/processes.h"
#include "support/temp_dir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace phonetest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string binDir() {
  const char* d = std::getenv("TIRVA_BIN_DIR");
  return d ? d : "bin";
}

inline std::string phoneBinary() { return binDir() + "/tirva-phonesim"; }

using testsupport::TempDir;

// Runs a program to completion; returns its exit status and output.
struct RunResult {
  int status = -1;
  std::string out;
};
inline RunResult run(const std::vector<std::string>& argv, const std::string& outFile) {
  // gammu reads and prints texts in the locale's character set; a bare
  // environment (CI, a chroot) is "C" and would turn every non-ASCII
  // character into "?". C.UTF-8 is always present on Debian.
  testsupport::ProcessOptions o;
  o.output = outFile;
  o.setEnv = {"LC_ALL=C.UTF-8"};
  RunResult r;
  r.status = testsupport::runProgram(argv, o);
  std::ifstream in(outFile);
  std::stringstream ss;
  ss << in.rdbuf();
  r.out = ss.str();
  return r;
}

// Stores a received message with "tirva-phonesim deliver".
inline void deliver(const TempDir& dir, const std::vector<std::string>& extra) {
  std::vector<std::string> argv = {phoneBinary(), "deliver", "--state", dir.path().string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  const RunResult r = run(argv, dir / "deliver.out");
  ASSERT_EQ(r.status, 0) << r.out;
}

inline std::vector<std::string> readLines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PhoneProcess {
 public:
  PhoneProcess(const TempDir& dir, std::vector<std::string> extra = {}) : link_(dir / "modem") {
    testsupport::ProcessOptions o;
    o.output = dir / "phone.log";
    pid_ = testsupport::startPhoneSim(link_, dir.path().string(), extra, o);
  }
  ~PhoneProcess() { stop(); }
  PhoneProcess(const PhoneProcess&) = delete;
  PhoneProcess& operator=(const PhoneProcess&) = delete;

  const std::string& link() const { return link_; }
  bool ready() const { return fs::is_symlink(link_); }

  // SIGTERM, then SIGKILL after 5 s; returns the exit status (-1 if killed).
  int stop() {
    if (pid_ > 0) status_ = testsupport::stopProgram(pid_);
    return status_;
  }


  // Whether the process has ended on its own; reaps it.
  bool exited() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    }
    return false;
  }

 private:
  std::string link_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// A bare AT client: raw mode, writes commands, reads until a final result.
class AtClient {
 public:
  explicit AtClient(const std::string& device) {
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ >= 0) {
      termios tio{};
      tcgetattr(fd_, &tio);
      cfmakeraw(&tio);
      tcsetattr(fd_, TCSANOW, &tio);
    }
  }
  ~AtClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  void write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  // Reads until `done(received)` holds or `limit` passes (a safety net so a
  // broken phone fails the test instead of hanging it).
  template <typename Done>
  std::string readUntil(Done done, std::chrono::milliseconds limit = 10s) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done(got) && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
      } else if (p.revents & (POLLHUP | POLLERR)) {
        break;
      }
    }
    return got;
  }

  // Everything that arrives within `window`.
  std::string drain(std::chrono::milliseconds window) {
    return readUntil([](const std::string&) { return false; }, window);
  }

  static bool hasFinal(const std::string& s) {
    for (const char* f : {"\r\nOK\r\n", "\r\nERROR\r\n", "+CME ERROR:", "+CMS ERROR:", "\r\n> "}) {
      const auto at = s.find(f);
      if (at == std::string::npos) continue;
      if (f[0] != '+') return true;
      if (s.find("\r\n", at) != std::string::npos) return true;
    }
    return false;
  }

  // Sends "cmd\r" and returns everything up to and including the final result.
  std::string command(const std::string& cmd) {
    write(cmd + "\r");
    return readUntil(hasFinal);
  }

 private:
  int fd_ = -1;
};

// A test with a phone on a fresh folder and one bare client on its line.
class PhoneTest : public ::testing::Test {
 protected:
  void start(std::vector<std::string> extra) {
    phone_ = std::make_unique<PhoneProcess>(dir_, std::move(extra));
    ASSERT_TRUE(phone_->ready());
    at_ = std::make_unique<AtClient>(phone_->link());
    ASSERT_TRUE(at_->ok());
  }

  TempDir dir_;
  std::unique_ptr<PhoneProcess> phone_;
  std::unique_ptr<AtClient> at_;
};

}  // namespace phonetest
