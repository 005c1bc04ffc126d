// Sending one SMS to 200 recipients through four modems at once (sendSpread)
// against the same 200 through one modem (SendToRecipients), each modem a
// virtual phone at 115200 baud whose network takes 300 ms per message, with
// a pause of 100 ms after each message. Every message is filed in Sent Item
// as it goes, in both runs.
//
// Prints both times and
//   ratio bulk_4_modems_vs_1 VALUE
// (four-modem time / one-modem time; 0.25 would be a perfect spread).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ledra/module.h"
#include "ledra/store.h"
#include "modem/automation.h"
#include "send_spread.h"
#include "send_to_recipients.h"
#include "support/gammu_on_phonesim.h"
#include "support/send_bench.h"
#include "window_ui.h"

namespace fs = std::filesystem;
using benchsupport::Clock;
using benchsupport::seconds;
using benchsupport::QuietUi;
using benchsupport::connectedComponent;

namespace {

constexpr int kRecipients = 200;
// Phone 0 serves both runs; phones 1 to 3 serve only the spread.
constexpr int kModems = 4;
constexpr int kPauseMs = 100;
const char* const kText = "Pengumuman sekolah untuk #NOHP#: rapat orang tua hari Sabtu jam 9.";

// Counts non-empty lines; a missing file reads as 0.
long linesIn(const fs::path& file) {
  std::ifstream in(file);
  long n = 0;
  for (std::string line; std::getline(in, line);) n += !line.empty();
  return n;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("tirva-bench-spread-" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder" / "data");
  std::vector<benchsupport::VirtualPhone> phones;
  std::vector<pid_t> pids;
  for (int i = 0; i < kModems; ++i) {
    const fs::path link = dir / ("phone" + std::to_string(i)), state = dir / ("state" + std::to_string(i));
    fs::create_directories(state);
    phones.push_back({link, state});
    // Each simulator gets its own link and state folder, a 115200 baud line and 300 ms per
    // message.
    phones.back().pid = testsupport::startPhoneSim(link.string(), state.string(),
                                                  {"--baud", "115200", "--send-delay-ms", "300"});
  }
  // Captures phones by reference, so each later exit path stops all simulators.
  const auto stopAll = [&] {
    for (auto& p : phones) p.stop();
  };
  fs::current_path(dir / "folder");
  ledra::init(nullptr, nullptr);
  if (!ledra::createRecordFile(ledra::FileId::CONFIG, "config.dat").ok()) return 1;
  // This connection to phone 0 serves the one-modem run and is also the spread's main modem, so
  // phone 0 receives 200 messages plus its share of the spread.
  auto main = connectedComponent(phones[0].link);
  if (!main) {
    std::fprintf(stderr, "bench_send_spread: no connection to the first virtual phone\n");
    stopAll();
    return 1;
  }

  tirva::OutgoingMessage message{.text = kText};
  for (int i = 0; i < kRecipients; ++i) {
    tirva::Recipient e;
    e.NO_HANDPHONE = "+62813" + std::to_string(100000 + i);
    message.recipients.push_back(e);
  }
  QuietUi ui(/*pauseWaits=*/true);  // the one-modem loop pauses through the window
  // No sound is played, and pauseMs is 100 in both runs.
  const tirva::SendOptions options{.pauseMs = kPauseMs, .playSound = [](const std::string&) {}};

  // The one-modem run goes first, which is why the spread's share on phone 0 is found by
  // subtracting kRecipients.
  const auto o0 = Clock::now();
  const int oneSent = tirva::SendToRecipients(main.get(), ui, message, {}, options).sent;
  const double one = seconds(o0, Clock::now());

  tirva::SpreadModems modems{.main = main.get(), .mainName = "COM1"};
  for (int i = 1; i < kModems; ++i) modems.extraPorts.push_back(phones[i].link.string());
  // sendSpread opens each extra port through this lambda.
  modems.open = [](const std::string& link) { return connectedComponent(link); };
  tirva::SendTally tally;
  const auto s0 = Clock::now();
  // A single job: the message paired with an empty second member.
  tirva::sendSpread(modems, ui, {{message, {}}}, options, tally);
  const double spread = seconds(s0, Clock::now());

  // killSMS() is called before the simulators stop.
  main->call("killSMS()");
  stopAll();
  long received = 0;
  std::string shares;
  for (int i = 0; i < kModems; ++i) {
    const long n = linesIn(phones[i].state / "sent.txt");
    received += n;
    // For phone 0 the one-modem run's 200 lines are taken off, so 260 lines there means a share of
    // 60.
    shares += (i ? ", " : "") + std::to_string(i == 0 ? n - kRecipients : n);
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  // Each run must report all 200 sent, and the four phones must hold 400 lines together.
  if (oneSent != kRecipients || tally.sent != kRecipients || received != 2L * kRecipients) {
    std::fprintf(stderr, "bench_send_spread: sent %d and %d of %d, the phones received %ld of %d\n", oneSent,
                 tally.sent, kRecipients, received, 2 * kRecipients);
    return 1;
  }
  // Messages per minute are 200 × 60 / seconds; for example, 100 s gives 120.
  std::printf("1 modem:  %d SMS in %.2f s (%.2f per minute)\n", kRecipients, one, kRecipients * 60 / one);
  std::printf("%d modems: %d SMS in %.2f s (%.2f per minute), per modem %s\n", kModems, kRecipients, spread,
              kRecipients * 60 / spread, shares.c_str());
  std::printf("ratio bulk_4_modems_vs_1 %.4f\n", spread / one);
  return 0;
}
