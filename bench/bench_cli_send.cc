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
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/gammu_on_phonesim.h"

namespace fs = std::filesystem;
using benchsupport::Clock;
using benchsupport::programDir;
using benchsupport::seconds;

namespace {

constexpr int kRuns = 5;
constexpr double kPauseSeconds = 1.0;  // the command-line road's fixed wait
const char* const kNumber = "+628123456789";
const char* const kText = "Halo dari Tirva, pesan uji kecepatan.";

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
  benchsupport::VirtualPhone phone{dir / "phone", dir / "state"};
  if (!phone.start()) {
    std::fprintf(stderr, "the virtual phone did not start\n");
    fs::remove_all(dir);
    return 1;
  }
  std::ofstream(dir / "home" / "Tirva.INI") << "[Ports]\nCOM1=" << phone.link.string() << "\n";

  const std::string tirva = (programDir() / "tirva").string();
  const std::vector<std::string> tirvaArgs = {tirva, "send", std::string("HP=") + kNumber,
                                              std::string("PESAN=") + kText};
  // Both sides run without a display, as a script runs them.
  benchsupport::RunOptions headless;
  headless.withoutDisplay = true;
  benchsupport::RunOptions tirvaRun = headless;
  tirvaRun.setEnv = {"TIRVA_HOME=" + (dir / "home").string()};

  const auto w0 = Clock::now();
  const int first = benchsupport::run(tirvaArgs, tirvaRun);
  std::printf("tirva send, first start (copies the shipped files): %.4f s, exit %d\n",
              seconds(w0, Clock::now()), first);

  int ok = 0;
  const auto t0 = Clock::now();
  for (int i = 0; i < kRuns; ++i) ok += benchsupport::run(tirvaArgs, tirvaRun) == 1;
  const double tirvaTotal = seconds(t0, Clock::now());
  const double tirvaOwn = tirvaTotal - kRuns * kPauseSeconds;
  std::printf("tirva send x%d: %d sent (exit 1), %.4f s in all, %.4f s without the %d x 1000 ms pause "
              "(%.4f s per run)\n",
              kRuns, ok, tirvaTotal, tirvaOwn, kRuns, tirvaOwn / kRuns);

  const bool haveGammu = benchsupport::haveGammu();
  double gammuTotal = 0;
  if (haveGammu) {
    const fs::path rc = dir / "gammurc";
    benchsupport::writeGammuRc(rc, phone.link);
    const std::vector<std::string> gammuArgs =
        benchsupport::gammuCommand(rc, {"sendsms", "TEXT", kNumber, "-text", kText});
    const auto g0 = Clock::now();
    const int gfirst = benchsupport::run(gammuArgs, headless);
    std::printf("gammu sendsms, first run: %.4f s, exit %d\n", seconds(g0, Clock::now()), gfirst);
    int gok = 0;
    const auto g1 = Clock::now();
    for (int i = 0; i < kRuns; ++i) gok += benchsupport::run(gammuArgs, headless) == 0;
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
