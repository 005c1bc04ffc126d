/*
 * Builds the call texts the modem component is sent, each as a name and a parenthesised argument
 * list, in one string. Text arguments go through automation::quotedText and numbers through
 * std::to_string, so numberCall("SetLogRowTo", 500) gives SetLogRowTo(500).
 */
#include "phone/call_texts.h"

#include "init_strings.h"
#include "ledra/globals.h"
#include "modem/automation.h"
#include "text/ascii.h"

namespace tirva {

PortSettings configuredPort() {
  using namespace ledra::glo;
  return {MODEM_PORT.value(), MODEM_BAUDRATE, MODEM_PARITY.value(), static_cast<unsigned>(MODEM_DATABITS),
          MODEM_STOPBITS.value()};
}

std::string modemConnectionCallText(const PortSettings& p) {
  // Only the port is trimmed; the parity and stop bits are quoted as they are held.
  return "Modem_Connection(" + automation::quotedText(text::trim(p.port)) + "," + std::to_string(p.baudRate) + ", " +
         automation::quotedText(p.parity) + ", " + std::to_string(p.dataBits) + ", " +
         automation::quotedText(p.stopBits) + ")";
}

std::string modemConnectionCallText() { return modemConnectionCallText(configuredPort()); }

std::string initSmsCallText() {
  const auto s = initSmsStrings();
  return "initSMS(" + automation::quotedText(s[0]) + "," + automation::quotedText(s[1]) + "," +
         automation::quotedText(s[2]) + ")";
}

// The number and the text are both trimmed before quoting, and the flash flag is written as a bare
// 1 or 0.
std::string sendSmsCallText(std::string_view number, std::string_view text, bool flash) {
  return "SendSMS(" + automation::quotedText(text::trim(number)) + ", " + automation::quotedText(text::trim(text)) +
         "," + (flash ? "1" : "0") + ")";
}

std::string textCall(std::string_view name, std::string_view argument) {
  return std::string(name) + "(" + automation::quotedText(argument) + ")";
}

std::string numberCall(std::string_view name, std::int64_t argument) {
  return std::string(name) + "(" + std::to_string(argument) + ")";
}

}  // namespace tirva
