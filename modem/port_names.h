// Turns the port name of the modem settings into a device path.
//
//   "COMn"       the entry COMn= of the [Ports] section of Tirva.INI in the
//                working directory (COM1=/dev/ttyUSB0); without an entry, the
//                n-th serial device found: /dev/serial/by-id/* (sorted), then
//                /dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS* (numeric order), each
//                device counted once
//   "/dev/pts/5" a path (anything holding a '/') is used as it stands
//   "ttyUSB0"    any other name is taken from /dev
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modem_error.h"

namespace smsmodem {

struct [[nodiscard]] ResolvedPort {
  std::string path;  // empty on failure
  ModemError error;
};

// `iniFile` and `devRoot` exist for tests; normal callers keep the defaults.
ResolvedPort resolvePortName(std::string_view name, const std::string& iniFile = "Tirva.INI",
                             const std::string& devRoot = "/dev");

// The value of `key` in `[section]` of an INI text; section and key compare
// without regard to case; empty when absent.
std::string iniValue(std::string_view iniText, std::string_view section, std::string_view key);

// Serial devices in the order "COMn" counts them.
std::vector<std::string> listSerialDevices(const std::string& devRoot = "/dev");

}  // namespace smsmodem
