// Child processes of the tests and benchmarks: running a program to its end,
// starting one in the background and stopping it again, and the virtual
// phone (tirva-phonesim) on a link of the caller's. Every test and
// benchmark that starts a program goes through these, so each child is
// reaped and none outlives its test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The folder of the programs: $TIRVA_BIN_DIR (CTest sets it), else the
// folder of the running test or benchmark (build/bin).
inline std::string programDir() {
  if (const char* d = std::getenv("TIRVA_BIN_DIR")) return d;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

struct ProcessOptions {
  std::string output;               // file for standard output ("" keeps the caller's)
  bool errorsToo = true;            // standard error to `output` as well (else to /dev/null)
  std::vector<std::string> setEnv;  // "NAME=VALUE" entries added to the environment
  bool withoutDisplay = false;      // DISPLAY and WAYLAND_DISPLAY taken out
};

namespace detail {
// Runs in the child of `parent`. A test killed at its time limit cannot stop
// its children, so each child is killed with the test instead of living on.
[[noreturn]] inline void execChild(pid_t parent, const std::vector<std::string>& argv, const ProcessOptions& o,
                                   int outFd) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the test ended before the line above
  if (outFd < 0 && !o.output.empty()) outFd = ::open(o.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (outFd >= 0) {
    ::dup2(outFd, 1);
    if (o.errorsToo) ::dup2(outFd, 2);
  }
  if (!o.output.empty() && !o.errorsToo) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
  }
  if (o.withoutDisplay) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
  }
  for (const std::string& kv : o.setEnv) {
    const auto eq = kv.find('=');
    if (eq != std::string::npos) ::setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}
}  // namespace detail

// Starts argv[0] (a path) in the background; -1 when it cannot fork.
inline pid_t startProgram(const std::vector<std::string>& argv, const ProcessOptions& options = {}) {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) detail::execChild(parent, argv, options, -1);
  return pid;
}

// Waits for a started program; its exit status, -1 when it did not end
// normally, 127 when it could not be started.
inline int waitProgram(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int runProgram(const std::vector<std::string>& argv, const ProcessOptions& options) {
  return waitProgram(startProgram(argv, options));
}

// Runs a program to its end with its standard output in `out`.
inline int runProgram(const std::vector<std::string>& argv, std::string* out = nullptr) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) return -1;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipefd[0]);
    ProcessOptions o;
    o.errorsToo = false;
    detail::execChild(parent, argv, o, pipefd[1]);
  }
  ::close(pipefd[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(pipefd[0]);
  if (out) *out = text;
  return waitProgram(pid);
}

// SIGTERM, then SIGKILL after `graceMs`; returns the exit status (-1 when
// killed or not running) and sets pid to -1.
inline int stopProgram(pid_t& pid, int graceMs = 5000) {
  if (pid <= 0) return -1;
  ::kill(pid, SIGTERM);
  int status = 0;
  for (int waited = 0; waited < graceMs; waited += 10) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
  return -1;
}

// Starts the virtual phone on `link` with its state in `state` (which must
// exist) and waits up to five seconds for the link. Returns its pid, or -1
// when it ended or never made the link (it is then reaped).
inline pid_t startPhoneSim(const std::string& link, const std::string& state,
                           const std::vector<std::string>& extra = {}, const ProcessOptions& options = {}) {
  std::vector<std::string> argv = {programDir() + "/tirva-phonesim", "--link", link, "--state", state};
  argv.insert(argv.end(), extra.begin(), extra.end());
  pid_t pid = startProgram(argv, options);
  if (pid <= 0) return -1;
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::is_symlink(link)) return pid;
    int status;
    if (::waitpid(pid, &status, WNOHANG) == pid) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stopProgram(pid);
  return -1;
}

}  // namespace testsupport
