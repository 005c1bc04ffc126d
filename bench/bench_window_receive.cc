// Receiving on its own through the main window against the virtual phone:
//
//   receive_vs_wire  one SMS stored in the phone's SIM memory while the
//                    window is idle, from that moment to its row in the
//                    Inbox list, with the line paced at 115200 baud, against
//                    the time the bytes of the whole exchange need on the
//                    wire: the phone's +CMTI announcement and the read it
//                    starts ("Keduanya": both memories), both directions
//                    added up, 10 bits a byte. The bytes are counted by the
//                    phone itself (--wire, read before and after with
//                    SIGUSR1). The phone looks at its memory every 5 ms
//                    (--look-ms), so its own delay stays small beside the
//                    exchange.
//
// The window is opened, connected, announcing and done with its first read
// before the clock starts; the figure is the best of five rounds.
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/message.h"
#include "framework/record_list_model.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "pdu_codec.h"
#include "support/gammu_on_phonesim.h"
#include "support/window_on_phonesim.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Clock;
using benchsupport::seconds;
constexpr int kRounds = 5;

// Runs the window's events until `done` holds or `limit` passes.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  QTimer tick;  // wakes the wait now and then even when nothing happens
  tick.start(20);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Stores message `i` in the phone's SIM memory, as the network would.
void storeMessage(const fs::path& sm, int i) {
  pdu::DeliverOptions o;
  o.time = {2024, 5, 1, 10, i % 60, (i * 7) % 60, 28};
  std::ofstream out(sm, std::ios::app);
  for (const pdu::Pdu& p : pdu::encodeDeliver("+62812" + std::to_string(100000 + i), "Pesan masuk nomor " + std::to_string(i), o))
    out << 0 << ' ' << p.hex << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchsupport::startHeadless();
  const fs::path dir = fs::temp_directory_path() / ("tirva-bench-receive-" + std::to_string(::getpid()));
  const fs::path start = fs::current_path();
  benchsupport::WiredPhone phone = benchsupport::phoneIn(dir);
  benchsupport::makeProgramFolder(dir / "program", phone.link, {{"TERIMAOTOMATIS", "Y"}, {"INTERVALTERIMA", "0"}});
  int status = 1;
  if (phone.start({"--baud", "115200", "--look-ms", "5"})) {
    auto w = benchsupport::openWindow();
    framework::RecordListModel* inbox = w->model(tirva::Tab::Inbox);
    // Announcing, the first read done, and the next step that watches the line.
    const bool ready = runUntil([&] { return w->autoReceive().announcing() && w->autoReceive().reads() >= 1; },
                                std::chrono::seconds(20)) &&
                       (runUntil([] { return false; }, std::chrono::milliseconds(1200)), true);
    double best = 1e9, wire = 0;
    for (int round = 0; ready && round < kRounds; ++round) {
      const int rows = inbox->rowCount();
      const long long before = phone.wireBytes();
      const auto t0 = Clock::now();
      storeMessage(phone.state / "SM.txt", round);
      const bool shown = runUntil([&] { return inbox->rowCount() == rows + 1; }, std::chrono::seconds(10));
      const double took = seconds(t0, Clock::now());
      // The exchange is over when the list shows the row.
      const long long bytes = phone.wireBytes() - before;
      if (!shown || bytes <= 0) {
        std::fprintf(stderr, "bench_window_receive: message %d did not reach the Inbox list\n", round);
        best = 1e9;
        break;
      }
      const double onWire = static_cast<double>(bytes) * 10 / 115200;
      std::printf("round %d: %lld bytes on the line (%.4f s at 115200 baud), to the Inbox row %.4f s\n", round, bytes,
                  onWire, took);
      if (took / onWire < best / std::max(wire, 1e-9) || wire == 0) {
        best = took;
        wire = onWire;
      }
    }
    if (wire > 0 && best < 1e9) {
      std::printf("ratio receive_vs_wire %.4f\n", best / wire);
      status = 0;
    }
    w->close();
    phone.stop();
  }
  fs::current_path(start);
  fs::remove_all(dir);
  return status;
}
