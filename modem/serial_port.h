// POSIX termios serial line: the Port the component uses for real devices
// and for the virtual phone's pseudo-terminal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modem_error.h"
#include "port.h"

namespace smsmodem {

struct LineSettings {
  int baud = 9600;
  char parity = 'N';      // N none, O odd, E even, M mark, S space
  int dataBits = 8;       // 5..8
  std::string stopBits = "1";  // "1", "1.5" or "2"
};

// Checks the values the way Modem_Connection receives them; the error says
// which one is wrong.
ModemError validate(const LineSettings& settings);

struct OpenResult {
  std::unique_ptr<Port> port;  // null on failure
  ModemError error;
  std::string note;  // something worth logging, e.g. stop bits 1.5 sent as 2
};

// Opens `device` (a path) exclusively — the serial lock file of port_lock.h
// in the first writable of `lockFolders` (default /run/lock, /var/lock),
// TIOCEXCL and flock — raw mode, with the given line settings, no flow
// control. Errors carry the system's reason; a device held by another
// program says so, with its process id when known ("port busy: another
// program (process 1234) holds it"). The lock file goes when the port closes.
OpenResult openSerial(const std::string& device, const LineSettings& settings,
                      const std::vector<std::string>& lockFolders = {});

}  // namespace smsmodem
