// `tirva send` against `gammu sendsms` on the same virtual phone, in the
// same run.
//
// Both are whole program runs, the way a script sends one SMS: start, read
// settings, open the serial line, send, end. Tirva's command-line road
// waits a fixed 1000 ms after setting up the connection (the settle time
// the phone gets before the first command), so that pause is taken off
// each Tirva run; what is left is the program's own cost. Each side gets
// one untimed first run (Tirva's first start copies its shipped files into
// the program folder), then RUNS timed ones with the same text. Prints
// every figure and
//   ratio cli_send_vs_gammu VALUE
// (Tirva's time minus the pauses / gammu's time). Without gammu the ratio
// line is skipped.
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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 5;
constexpr double kPauseSeconds = 1.0;  // the command-line road's fixed wait
const char* const kNumber = "+628123456789";
const char* const kText = "Halo dari Tirva, pesan uji kecepatan.";

fs::path programDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Runs a program to its end with `setEnv` added to (and DISPLAY taken out
// of) its environment; its output goes nowhere. Returns the exit status.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& setEnv = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    FILE* null = std::fopen("/dev/null", "w");
    if (null) {
      ::dup2(fileno(null), 1);
      ::dup2(fileno(null), 2);
    }
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    for (const auto& kv : setEnv) ::putenv(const_cast<char*>(kv.c_str()));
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

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

struct Phone {
  fs::path link, state;
  pid_t pid = -1;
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

long sentLines(const fs::path& state) {
  std::ifstream in(state / "sent.txt");
  std::string line;
  long n = 0;
  while (std::getline(in, line)) n += !line.empty();
  return n;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("tirva-bench-cli-" + std::to_string(::getpid()));
  fs::create_directories(dir / "state");
  fs::create_directories(dir / "home");
  Phone phone{dir / "phone", dir / "state"};
  if (!phone.start()) {
    std::fprintf(stderr, "the virtual phone did not start\n");
    fs::remove_all(dir);
    return 1;
  }
  std::ofstream(dir / "home" / "Tirva.INI") << "[Ports]\nCOM1=" << phone.link.string() << "\n";

  const std::string tirva = (programDir() / "tirva").string();
  const std::vector<std::string> tirvaArgs = {tirva, "send", std::string("HP=") + kNumber,
                                              std::string("PESAN=") + kText};
  const std::vector<std::string> tirvaEnv = {"TIRVA_HOME=" + (dir / "home").string()};

  const auto w0 = Clock::now();
  const int first = run(tirvaArgs, tirvaEnv);
  std::printf("tirva send, first start (copies the shipped files): %.4f s, exit %d\n",
              seconds(w0, Clock::now()), first);

  int ok = 0;
  const auto t0 = Clock::now();
  for (int i = 0; i < kRuns; ++i) ok += run(tirvaArgs, tirvaEnv) == 1;
  const double tirvaTotal = seconds(t0, Clock::now());
  const double tirvaOwn = tirvaTotal - kRuns * kPauseSeconds;
  std::printf("tirva send x%d: %d sent (exit 1), %.4f s in all, %.4f s without the %d x 1000 ms pause "
              "(%.4f s per run)\n",
              kRuns, ok, tirvaTotal, tirvaOwn, kRuns, tirvaOwn / kRuns);

  const bool haveGammu = fs::exists("/usr/bin/gammu");
  double gammuTotal = 0;
  if (haveGammu) {
    const fs::path rc = dir / "gammurc";
    std::ofstream(rc) << "[gammu]\ndevice = " << phone.link.string() << "\nconnection = at\n";
    const std::vector<std::string> gammuArgs = {"/usr/bin/env", "LANG=C.UTF-8", "/usr/bin/gammu", "-c",
                                                rc.string(), "sendsms", "TEXT", kNumber, "-text", kText};
    const auto g0 = Clock::now();
    const int gfirst = run(gammuArgs);
    std::printf("gammu sendsms, first run: %.4f s, exit %d\n", seconds(g0, Clock::now()), gfirst);
    int gok = 0;
    const auto g1 = Clock::now();
    for (int i = 0; i < kRuns; ++i) gok += run(gammuArgs) == 0;
    gammuTotal = seconds(g1, Clock::now());
    std::printf("gammu sendsms x%d: %d sent (exit 0), %.4f s (%.4f s per run)\n", kRuns, gok, gammuTotal,
                gammuTotal / kRuns);
  }

  std::printf("messages the phone received: %ld\n", sentLines(phone.state));
  phone.stop();
  fs::remove_all(dir);
  if (haveGammu) std::printf("ratio cli_send_vs_gammu %.4f\n", tirvaOwn / gammuTotal);
  else std::printf("gammu is not installed: no ratio line\n");
  return 0;
}
