// The port list of the configuration window: "COM1" to "COM100", each with
// the device it reaches by the modem component's rule, so that a person can
// find their modem among the names.
#include <fstream>
#include <sstream>

#include "fenum/windows.h"
#include "port_names.h"

namespace fenum {

std::vector<PortChoice> portChoices(const std::string& iniFile, const std::string& devRoot) {
  std::string iniText;
  if (std::ifstream in(iniFile); in) {
    std::ostringstream all;
    all << in.rdbuf();
    iniText = all.str();
  }
  // Listed once for all hundred names: the same order resolvePortName counts.
  const std::vector<std::string> devices = smsmodem::listSerialDevices(devRoot);
  std::vector<PortChoice> choices;
  choices.reserve(kPortCount);
  for (int n = 1; n <= kPortCount; ++n) {
    PortChoice c{"COM" + std::to_string(n), {}};
    c.device = smsmodem::iniValue(iniText, "Ports", c.name);
    if (c.device.empty() && static_cast<std::size_t>(n) <= devices.size()) c.device = devices[n - 1];
    choices.push_back(std::move(c));
  }
  return choices;
}

}  // namespace fenum
