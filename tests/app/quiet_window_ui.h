// The main window's seam for tests of windows that only need the phone
// connection: messages are kept (answered with the first button), the rest
// does nothing. The component log goes to `folder`; "COM1" is the port.
#pragma once

#include <string>
#include <vector>

#include "ledra/globals.h"
#include "window_ui.h"

namespace apptest {

class QuietUi : public tirva::SilentWindowUi {
 public:
  std::vector<std::string> messages;
  int message(const std::string& text, framework::Icon, const std::string&, int) override {
    messages.push_back(text);
    return 1;
  }
  std::string componentLogFolder() override { return folder; }
  std::string initCallText() override { return "initSMS(\"a\",\"b\",\"c\")"; }
  std::string connectionCallText() override {
    return "Modem_Connection(\"" + ledra::glo::MODEM_PORT.value() + "\",115200, \"N\", 8, \"1\")";
  }
  std::string folder;
};

}  // namespace apptest
