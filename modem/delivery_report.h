// A status report as the component hands it out: which submitted part it
// is about (the reference the phone answered +CMGS: with, and the recipient),
// and how it went.
#pragma once

#include <string>

namespace smsmodem {

struct DeliveryReport {
  int reference = 0;        // TP-MR, 0-255
  std::string phone;        // the recipient, "+62..." for international numbers
  int state = 0;            // 0 delivered, 1 still pending, 2 failed
  int status = 0;           // TP-ST as the network sent it
  std::string timestampRfc; // when it was delivered or given up: "Sun, 13 Dec 2026 11:40:06 +0700"
};

}  // namespace smsmodem
