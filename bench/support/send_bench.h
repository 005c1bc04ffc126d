// What the send benchmarks share: the component connected to a virtual
// phone's link, and a window that shows nothing and answers every question
// with its default button. Its pause either really waits (a send loop timed
// with its pause between messages) or returns at once.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "modem/automation.h"
#include "window_ui.h"

namespace benchsupport {

// The component on `link` at 115200 baud without the PIN check, connected;
// nullptr when Connect() fails.
inline std::unique_ptr<automation::Object> connectedComponent(const std::filesystem::path& link) {
  auto object = automation::create("SMS_Project.SMS");
  object->call("Modem_Connection(\"" + link.string() + "\",115200, \"N\", 8, \"1\")");
  object->call("Set_DisableCheckPIN(1)");
  if (object->call("Connect()") != "1") return nullptr;
  return object;
}

class QuietUi : public tirva::SilentWindowUi {
 public:
  explicit QuietUi(bool pauseWaits = false) : pauseWaits_(pauseWaits) {}
  void pause(int ms) override {
    if (pauseWaits_) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

 private:
  bool pauseWaits_;
};

}  // namespace benchsupport
