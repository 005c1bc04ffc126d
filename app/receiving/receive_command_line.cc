/*
 * Runs SMS receiving without a window until a stop signal arrives. It first takes the program's
 * single-instance lock, then installs SIGTERM and SIGINT handlers that only set a flag. It starts
 * the phone through HeadlessUi, which sends boxes to standard error, and then calls
 * AutoReceive::tick in a loop until the flag is set. The phone is released both when it fails to
 * start and after a normal stop.
 */
#include "receive_command_line.h"

#include <QApplication>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "auto_receive.h"
#include "phone/call_texts.h"
#include "fenum/config.h"
#include "fenum/log.h"
#include "halvo/sysinfo.h"
#include "ledra/system_helpers.h"
#include "text/ascii.h"

namespace tirva {
namespace {

// Written only by onStop and read by the loop; a volatile sig_atomic_t is the kind of object a
// signal handler may set.
volatile std::sig_atomic_t gStop = 0;
void onStop(int) { gStop = 1; }

// The window's part without a window: texts go to the log (and boxes also
// to standard error), the rest is left out.
class HeadlessUi : public SilentWindowUi {
 public:
  // Answers every box with its default button, so a caller that asks a question goes on with its
  // default choice.
  int message(const std::string& text, framework::Icon, const std::string&, int defaultButton) override {
    std::cerr << "Tirva: " << text << std::endl;
    return defaultButton;
  }
  void writeLog(const std::string& line) override { fenum::WRITELOG(line); }
  int idleSeconds() override { return -1; }
  void pause(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  std::string componentLogFolder() override { return halvo::VUWINDOWSDIRECTORY(); }
  std::string initCallText() override { return initSmsCallText(); }
  std::string connectionCallText() override { return modemConnectionCallText(); }
};

}  // namespace

bool isReceiveCommand(const std::vector<std::string>& args) {
  return args.size() == 1 && text::equalsNoCase(text::trim(args[0]), "receive");
}

int Receive_Command_Line() {
  // Static, so a second call in the same process keeps the handle from the first call instead of
  // asking for the lock again.
  static ledra::UniqueHandle unique = 0;
  if (unique == 0) unique = ledra::BEGINUNIQUE("tirva.exe");
  // A zero handle after BEGINUNIQUE means another holder of the lock is running, so the program
  // exits with 36 before it opens the port.
  if (unique == 0) {
    std::cerr << "Tirva: Tirva sudah berjalan (jendela program atau tirva receive); "
                 "port handphone sedang dipakai."
              << std::endl;
    return kReceiveInUse;
  }
  struct sigaction sa {};
  sa.sa_handler = onStop;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);

  fenum::FILL_GLOBAL_VARIABEL();
  HeadlessUi ui;
  PhoneConnection phone(ui);
  // release runs even when InitPhone fails, so a half-opened port is handed back before the
  // program exits with 37.
  if (!phone.InitPhone()) {
    phone.release();
    return kReceiveNoPhone;
  }
  AutoReceive::Hooks hooks;
  // The memory choice is fixed to Both, whatever the window would ask.
  hooks.memory = [] { return MemoryChoice::Both; };
  AutoReceive receive(phone, ui, hooks);
  fenum::ReceiveSettings settings = fenum::loadReceiveSettings();
  settings.on = true;  // asked for by the command itself
  receive.setSettings(settings);
  fenum::WRITELOG("tirva receive: menerima SMS di " + std::string(text::trimmed(ledra::glo::MODEM_PORT.value())));
  while (!gStop) {
    receive.tick();  // a read in hand finishes before the signal is looked at
    // The wait is ten 100 ms steps that each test the flag, so a stop is noticed within about 100
    // ms of tick returning.
    for (int i = 0; i < 10 && !gStop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  fenum::WRITELOG("tirva receive: berhenti.");
  phone.release();
  return kReceiveStopped;
}

}  // namespace tirva
