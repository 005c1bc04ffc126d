// Shared by the benchmarks of the main window against the virtual phone:
// the phone as a child process that counts the bytes on its line, a program
// folder whose "COM1" is the phone, and the window opened and connected.
#pragma once

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fenum/config.h"
#include "framework/message.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "ledra/store.h"
#include "support/processes.h"
#include "window_utama.h"

namespace benchsupport {

// The virtual phone with --wire: wireBytes() asks it (SIGUSR1) for the bytes
// on the line so far, both directions.
struct WiredPhone {
  std::filesystem::path dir, link, state, wire;
  pid_t pid = -1;

  bool start(const std::vector<std::string>& extra) {
    std::vector<std::string> switches = {"--wire", wire.string()};
    switches.insert(switches.end(), extra.begin(), extra.end());
    pid = testsupport::startPhoneSim(link.string(), state.string(), switches);
    return pid > 0;
  }
  void stop() { testsupport::stopProgram(pid); }
  long long wireBytes() {
    std::filesystem::remove(wire);
    ::kill(pid, SIGUSR1);
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(wire);
      std::string word;
      long long received = -1, sent = -1;
      in >> word >> received >> word >> sent;
      if (received >= 0 && sent >= 0) return received + sent;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }
};

// A wired phone whose link, state folder (made here) and wire file are in
// `dir`.
inline WiredPhone phoneIn(const std::filesystem::path& dir) {
  WiredPhone phone{dir, dir / "phone", dir / "state", dir / "wire.txt"};
  std::filesystem::create_directories(phone.state);
  return phone;
}

// The window's message boxes print on standard error and take their
// default button; the data module starts on "Tirva.INI".
inline void startHeadless() {
  framework::setMessageHandler([](const framework::MessageRequest& r) {
    std::fprintf(stderr, "message: %s\n", r.text.toStdString().c_str());
    return r.defaultButton;
  });
  static ledra::IniFile ini("Tirva.INI");
  ledra::init(nullptr, &ini);
}

// A program folder in `dir` (made the working directory) whose "COM1" is
// the phone's link, with the settings given after the connection's.
inline void makeProgramFolder(const std::filesystem::path& dir, const std::filesystem::path& link,
                              const std::vector<std::pair<const char*, const char*>>& settings) {
  std::filesystem::create_directories(dir / "data");
  std::filesystem::current_path(dir);
  std::ofstream("Tirva.INI") << "[Ports]\nCOM1=" << link.string() << "\n";
  (void)ledra::createRecordFile(ledra::FileId::CONFIG, "config.dat");
  for (auto [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"COMPORT", "COM1"}, {"BAUDRATE", "115200"}, {"DATABITS", "8"}, {"PARITY", "N"}, {"STOPBITS", "1"},
           {"SIMPIN", ""}, {"HPSSMSINBX", "T"}, {"WARNEMPTY", "T"}})
    (void)fenum::UPDATE_KONFIGURASI(value, key);
  for (auto [key, value] : settings) (void)fenum::UPDATE_KONFIGURASI(value, key);
}

// The main window, opened and connected; the idle probe never runs.
inline std::unique_ptr<tirva::WindowUtama> openWindow() {
  tirva::WindowOptions o;
  o.idleSeconds = [] { return 0; };
  o.pause = [](int) {};
  o.openImmediately = false;
  auto w = std::make_unique<tirva::WindowUtama>(std::move(o));
  w->show();
  w->afterOpen();
  return w;
}

}  // namespace benchsupport
