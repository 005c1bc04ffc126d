// Sending one SMS to 200 recipients through SendToRecipients (placeholders
// filled per recipient, every message filed in Sent Item as it goes, status
// texts and progress) against the modem component alone sending the same
// 200 texts, both over one connection to the virtual phone in the same run.
// The 1500 ms pause after each recipient is taken off, so the loop's own
// cost is what is compared.
//
// Prints the best of three rounds of each side, what writing 200 records
// one by one costs by itself (each filed message is committed and synced
// before the next recipient, so that a crash forgets nothing that went
// out), and
//   ratio send_loop_vs_component VALUE
// (loop time / component time). The virtual phone answers at once, where a
// phone on a network takes seconds per message, so against it the ratio is
// mostly the cost of the synced writes.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "phone/call_texts.h"
#include "fenum/config.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "ledra/store.h"
#include "modem/automation.h"
#include "placeholders.h"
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
constexpr int kRounds = 3;
const char* const kText = "Yth. #NAMA#, tagihan untuk #ALAMAT# jatuh tempo besok. Info: #NOHP#";

tirva::Recipient recipient(int i) {
  tirva::Recipient e;
  e.NO_HANDPHONE = "+62812" + std::to_string(100000 + i);
  e.KONTAK = "Pelanggan " + std::to_string(i);
  e.ALAMAT = "Jl. Kenanga " + std::to_string(i);
  return e;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("tirva-bench-send-" + std::to_string(::getpid()));
  benchsupport::VirtualPhone phone{dir / "phone", dir / "state"};
  fs::create_directories(phone.state);
  fs::create_directories(dir / "folder" / "data");
  fs::current_path(dir / "folder");
  ledra::init(nullptr, nullptr);
  if (!ledra::createRecordFile(ledra::FileId::CONFIG, "config.dat").ok()) return 1;
  if (!phone.start()) {
    std::fprintf(stderr, "bench_send_loop: the virtual phone did not start\n");
    return 1;
  }
  auto object = connectedComponent(phone.link);
  if (!object) {
    std::fprintf(stderr, "bench_send_loop: no connection to the virtual phone\n");
    phone.stop();
    return 1;
  }

  std::vector<std::string> texts;
  for (int i = 0; i < kRecipients; ++i) texts.push_back(tirva::ReplacePlaceholders(kText, recipient(i)));
  QuietUi ui;
  const tirva::SendOptions options{.pauseMs = 0, .playSound = [](const std::string&) {}};

  // What the filing costs by itself: one durable record (a committed and
  // synced write) per message, here into a folder the loop does not use.
  double durable = 1e9;
  {
    ledra::FileManager& trash = ledra::access(ledra::FileId::TRASH);
    (void)trash.open();
    for (int round = 0; round < kRounds; ++round) {
      const auto t0 = Clock::now();
      for (int i = 0; i < kRecipients; ++i) {
        trash.buffer().blank();
        trash.buffer().setNumber(ledra::TRSH::ID, round * kRecipients + i + 1);
        trash.buffer().setText(ledra::TRSH::TEXT, texts[i]);
        (void)trash.add();
      }
      durable = std::min(durable, seconds(t0, Clock::now()));
    }
    (void)trash.close();
  }

  double component = 1e9, loop = 1e9;
  int componentSent = 0, loopSent = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto c0 = Clock::now();
    componentSent = 0;
    for (int i = 0; i < kRecipients; ++i)
      componentSent += object->call(tirva::sendSmsCallText(recipient(i).NO_HANDPHONE.value(), texts[i], false)) != "ERROR";
    component = std::min(component, seconds(c0, Clock::now()));

    tirva::OutgoingMessage message{.text = kText};
    for (int i = 0; i < kRecipients; ++i) message.recipients.push_back(recipient(i));
    const auto l0 = Clock::now();
    loopSent = tirva::SendToRecipients(object.get(), ui, message, {}, options).sent;
    loop = std::min(loop, seconds(l0, Clock::now()));
  }
  object->call("killSMS()");
  phone.stop();
  long received = 0;
  {
    std::ifstream in(phone.state / "sent.txt");
    std::string line;
    while (std::getline(in, line)) received += !line.empty();
  }
  const long expected = 2L * kRounds * kRecipients;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  if (componentSent != kRecipients || loopSent != kRecipients || received != expected) {
    std::fprintf(stderr, "bench_send_loop: sent %d and %d of %d, the phone received %ld of %ld\n", componentSent,
                 loopSent, kRecipients, received, expected);
    return 1;
  }
  std::printf("component alone: %d SMS in %.4f s (%.2f ms each)\n", kRecipients, component, component * 1000 / kRecipients);
  std::printf("SendToRecipients: %d SMS in %.4f s (%.2f ms each), each filed in Sent Item\n", kRecipients, loop,
              loop * 1000 / kRecipients);
  std::printf("of which durable filing: %d records written one by one in %.4f s (%.2f ms each)\n", kRecipients, durable,
              durable * 1000 / kRecipients);
  std::printf("ratio send_loop_vs_component %.4f\n", loop / component);
  return 0;
}
