// Timing helpers of the benchmarks that compare Tirva with a tool run as
// its own process (grep, the sqlite3 command line).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Ends the benchmark with a line naming what failed.
[[noreturn]] inline void fail(const char* bench, const char* what) {
  std::fprintf(stderr, "%s: %s failed\n", bench, what);
  std::exit(1);
}

// Runs `argv` (the program found on PATH), its standard output written to
// `output` (created 0600) when given, and returns the milliseconds from the
// start to its end. A program that cannot start or does not exit with 0
// ends the benchmark.
inline double timedRun(const std::vector<std::string>& argv, const std::string& output = {}) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) fail(args[0], "starting");
  int status = 0;
  waitpid(pid, &status, 0);
  const double t = ms(start, Clock::now());
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(args[0], "running");
  return t;
}

}  // namespace benchsupport
