// "&Sinkron" -> "Keduanya" through the main window's routine against the
// virtual phone, measured twice:
//
//   sync_vs_wire       200 received SMS (short, long, UCS2; half on SIM, half
//                      in phone memory) synchronised into an empty INBOX with
//                      the phone's line paced at 115200 baud, against the time
//                      the bytes of that dialogue need on the wire. The bytes
//                      are counted by the phone itself (--wire, read before
//                      and after the sync with SIGUSR1): every byte the
//                      program sent and every byte the phone answered, both
//                      directions added up, 10 bits a byte (start, 8 data,
//                      stop), as if the line carried one direction at a time.
//   sync_vs_component  1,000 SMS (500 on SIM, 500 in phone memory) without
//                      pacing, synchronised into an empty INBOX, against the
//                      component alone reading the same two memories
//                      (setMessageMemory, InboxRefresh(2), every getter of
//                      every message). The sync again, when every message is
//                      stored, is printed as its own figure and ratio
//                      (resync_vs_component).
//
// The window is opened (and connected) before the clock starts; each
// figure is the best of five rounds (INBOX emptied between them). An
// argument "wire" or "component" runs only that comparison.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "fenum/config.h"
#include "framework/message.h"
#include "ledra/globals.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "ledra/store.h"
#include "modem/automation.h"
#include "pdu_codec.h"
#include "support/gammu_on_phonesim.h"
#include "support/window_on_phonesim.h"
#include "window_utama.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::Clock;
using benchsupport::seconds;
constexpr int kRounds = 5;

// The text of message i: short, long (two or three parts) or UCS2.
std::string textOf(int i, bool withLong) {
  if (withLong && i % 5 == 3) return "Pesan panjang " + std::to_string(i) + ": " + std::string(200 + i % 150, 'p');
  if (i % 5 == 4) return "Привет " + std::to_string(i) + " 😀";
  return "Pesan pendek nomor " + std::to_string(i);
}

// Writes `count` received messages from message number `first` into the
// phone's memory file `memory` ("SM.txt" or "ME.txt").
void writeMemory(const fs::path& file, int first, int count, bool withLong) {
  std::ofstream out(file, std::ios::trunc);
  for (int i = first; i < first + count; ++i) {
    pdu::DeliverOptions o;
    o.concatReference = static_cast<std::uint16_t>(i & 0xFF);
    o.time = {2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60, 28};
    for (const pdu::Pdu& p : pdu::encodeDeliver("+62812" + std::to_string(100000 + i), textOf(i, withLong), o))
      out << (i % 7 == 0 ? 1 : 0) << ' ' << p.hex << '\n';
  }
}

long inboxCount() {
  ledra::FileManager& f = ledra::access(ledra::FileId::INBOX);
  long n = -1;
  if (f.open() == 0) {
    (void)f.count(n);
    (void)f.close();
  }
  return n;
}

void emptyInbox() {
  ledra::FileManager& f = ledra::access(ledra::FileId::INBOX);
  if (f.open() != 0) return;
  (void)f.beginBatch();
  (void)f.empty();
  (void)f.flush();
  (void)f.close();
}

// The component alone over both memories, as the routine reads them.
double componentRead(const benchsupport::WiredPhone& phone, int* messages) {
  auto object = automation::create("SMS_Project.SMS");
  object->call("Modem_Connection(\"" + phone.link.string() + "\",115200, \"N\", 8, \"1\")");
  object->call("Set_DisableCheckPIN(1)");
  if (object->call("Connect()") != "1") return -1;
  const auto t1 = Clock::now();
  int total = 0;
  std::size_t bytes = 0;
  for (const char* memory : {"SM", "ME"}) {
    object->call(std::string("setMessageMemory(\"") + memory + "\")");
    object->call("InboxRefresh(2)");
    const int n = std::stoi(object->call("InboxCount()"));
    for (int i = 1; i <= n; ++i) {
      const std::string k = "(" + std::to_string(i) + ")";
      bytes += object->call("getSMS_TimeStampRFC" + k).size() + object->call("getSMS_Phone" + k).size() +
               object->call("getSMS_SMSC" + k).size() + object->call("getSMS_Text" + k).size();
    }
    total += n;
  }
  object->call("setMessageMemory(\"SM\")");
  const auto t2 = Clock::now();
  object->call("killSMS()");
  *messages = bytes > 0 ? total : 0;
  return seconds(t1, t2);  // connecting is not part of either side
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchsupport::startHeadless();
  const fs::path dir = fs::temp_directory_path() / ("tirva-bench-sync-" + std::to_string(::getpid()));
  const fs::path start = fs::current_path();
  benchsupport::WiredPhone phone = benchsupport::phoneIn(dir);
  benchsupport::makeProgramFolder(dir / "program", phone.link, {{"TERIMAOTOMATIS", "T"}});
  int status = 0;
  const std::string only = argc > 1 ? argv[1] : "";

  // --- 200 SMS at 115200 baud ---
  writeMemory(phone.state / "SM.txt", 0, 100, true);
  writeMemory(phone.state / "ME.txt", 100, 100, true);
  if (only != "component") {
    if (!phone.start({"--baud", "115200"})) return 1;
    auto w = benchsupport::openWindow();
    double best = 1e9, wire = 0;
    for (int round = 0; round < kRounds; ++round) {
      emptyInbox();
      const long long before = phone.wireBytes();
      const auto t0 = Clock::now();
      const tirva::SyncOutcome done = w->synchronise(2);
      const double took = seconds(t0, Clock::now());
      const long long bytes = phone.wireBytes() - before;
      if (!done.completed || done.added != 200 || bytes <= 0) {
        std::fprintf(stderr, "bench_window_inbox_sync: the paced sync stored %d of 200\n", done.added);
        status = 1;
        break;
      }
      if (took < best) {
        best = took;
        wire = static_cast<double>(bytes) * 10 / 115200;
        std::printf("paced sync: 200 SMS, %lld bytes on the line (%.4f s at 115200 baud), sync %.4f s\n", bytes,
                    wire, took);
      }
    }
    if (status == 0) std::printf("ratio sync_vs_wire %.4f\n", best / wire);
    w->close();
    phone.stop();
  }

  // --- 1,000 SMS without pacing ---
  emptyInbox();
  writeMemory(phone.state / "SM.txt", 1000, 500, false);
  writeMemory(phone.state / "ME.txt", 1500, 500, true);
  if (only == "wire") {
    // the paced comparison only
  } else if (status == 0 && phone.start({})) {
    double component = 1e9;
    int read = 0;
    for (int round = 0; round < kRounds; ++round) component = std::min(component, componentRead(phone, &read));
    auto w = benchsupport::openWindow();
    double first = 1e9, again = 1e9;
    for (int round = 0; round < kRounds; ++round) {
      emptyInbox();
      auto t0 = Clock::now();
      const tirva::SyncOutcome done = w->synchronise(2);
      first = std::min(first, seconds(t0, Clock::now()));
      t0 = Clock::now();
      const tirva::SyncOutcome repeat = w->synchronise(2);
      again = std::min(again, seconds(t0, Clock::now()));
      if (done.added != 1000 || repeat.added != 0 || inboxCount() != 1000) {
        std::fprintf(stderr, "bench_window_inbox_sync: stored %d then %d more of 1000\n", done.added, repeat.added);
        status = 1;
        break;
      }
    }
    w->close();
    if (status == 0 && read == 1000 && component > 0) {
      std::printf("component: %d SMS in %.4f s; window sync: %.4f s into an empty INBOX, %.4f s again\n", read,
                  component, first, again);
      std::printf("ratio sync_vs_component %.4f\n", first / component);
      std::printf("ratio resync_vs_component %.4f\n", again / component);
    } else if (status == 0) {
      std::fprintf(stderr, "bench_window_inbox_sync: the component read %d of 1000\n", read);
      status = 1;
    }
  } else {
    status = 1;
  }
  phone.stop();
  fs::current_path(start);
  fs::remove_all(dir);
  return status;
}
