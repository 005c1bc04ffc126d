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

#include "support/processes.h"

namespace benchsupport {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline fs::path programDir() { return testsupport::programDir(); }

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
  testsupport::ProcessOptions o;
  o.output = options.out;
  o.errorsToo = false;
  o.setEnv = options.setEnv;
  o.withoutDisplay = options.withoutDisplay;
  return testsupport::runProgram(argv, o);
}

// tirva-phonesim on the link `link`, keeping its state in `state` (which
// must exist). stop() ends it; the caller removes the folders.
struct VirtualPhone {
  fs::path link, state;
  pid_t pid = -1;

  // Starts the phone and waits (up to five seconds) for its link.
  bool start() {
    pid = testsupport::startPhoneSim(link.string(), state.string());
    return pid > 0;
  }
  void stop() { testsupport::stopProgram(pid); }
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
