// Shared by the benchmarks that race a Tirva program or component against
// gammu on the virtual phone: running a program to its end, the virtual
// phone as a child process, and gammu's configuration and command line.
//
// Programs are found beside the running benchmark (build/bin); gammu at
// /usr/bin/gammu. Nothing here times anything: the benchmarks do.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace benchsupport {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline fs::path programDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

inline double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

struct RunOptions {
  std::string out = "/dev/null";    // where standard output goes (standard error goes nowhere)
  std::vector<std::string> setEnv;  // "NAME=VALUE" entries added to the environment
  bool withoutDisplay = false;      // DISPLAY and WAYLAND_DISPLAY taken out of the environment
};

// Runs a program (argv[0] is its path) to its end. Returns the exit status,
// -1 when it did not end normally, 127 when it could not be started.
inline int run(const std::vector<std::string>& argv, const RunOptions& options = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    FILE* sink = std::fopen(options.out.c_str(), "w");
    FILE* null = std::fopen("/dev/null", "w");
    if (sink) ::dup2(fileno(sink), 1);
    if (null) ::dup2(fileno(null), 2);
    if (options.withoutDisplay) {
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
    }
    for (const auto& kv : options.setEnv) ::putenv(const_cast<char*>(kv.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// tirva-phonesim on the link `link`, keeping its state in `state` (which
// must exist). stop() ends it; the caller removes the folders.
struct VirtualPhone {
  fs::path link, state;
  pid_t pid = -1;

  // Starts the phone and waits (up to five seconds) for its link.
  bool start() {
    pid = ::fork();
    if (pid == 0) {
      const std::string exe = (programDir() / "tirva-phonesim").string();
      ::execl(exe.c_str(), exe.c_str(), "--link", link.c_str(), "--state", state.c_str(), nullptr);
      ::_exit(127);
    }
    for (int i = 0; i < 500 && !fs::exists(link); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(link);
  }
  void stop() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }
};

inline const char* const kGammu = "/usr/bin/gammu";
inline bool haveGammu() { return fs::exists(kGammu); }

// Writes gammu's configuration file `rc`: the AT connection on `link`, and
// with `log` a full text log of every frame there.
inline void writeGammuRc(const fs::path& rc, const fs::path& link, const fs::path& log = {}) {
  std::ofstream out(rc);
  out << "[gammu]\ndevice = " << link.string() << "\nconnection = at\n";
  if (!log.empty()) out << "logfile = " << log.string() << "\nlogformat = textall\n";
}

// The command line of one gammu run with configuration `rc` (in the C.UTF-8
// locale, so texts pass as UTF-8).
inline std::vector<std::string> gammuCommand(const fs::path& rc, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/env", "LANG=C.UTF-8", kGammu, "-c", rc.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

}  // namespace benchsupport
