// A window for the send benchmarks that shows nothing and answers every
// question with its default button. Its pause either really waits (a send
// loop timed with its pause between messages) or returns at once.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "window_ui.h"

namespace benchsupport {

class QuietUi : public tirva::WindowUi {
 public:
  explicit QuietUi(bool pauseWaits = false) : pauseWaits_(pauseWaits) {}
  int message(const std::string&, framework::Icon, const std::string&, int d) override { return d; }
  void setStatusText(const std::string&) override {}
  void setProgress(int, int) override {}
  void keepResponsive() override {}
  bool stopRequested() override { return false; }
  void writeLog(const std::string&) override {}
  void folderChanged(ledra::FileId) override {}
  void setPhonePrompt(const std::string&) override {}
  void setTerminalAnswer(const std::string&) override {}
  int idleSeconds() override { return 0; }
  void pause(int ms) override {
    if (pauseWaits_) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  std::string componentLogFolder() override { return "."; }
  std::string initCallText() override { return ""; }
  std::string connectionCallText() override { return ""; }

 private:
  bool pauseWaits_;
};

}  // namespace benchsupport
