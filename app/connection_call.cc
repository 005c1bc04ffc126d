#include "connection_call.h"

#include "ledra/globals.h"
#include "text/ascii.h"

namespace tirva {

std::string quotedArgument(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '"';
  for (char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

std::string modemConnectionCallText() {
  using namespace ledra::glo;
  return "Modem_Connection(" + quotedArgument(text::trim(MODEM_PORT.value())) + "," +
         std::to_string(MODEM_BAUDRATE) + ", " + quotedArgument(MODEM_PARITY.value()) + ", " +
         std::to_string(static_cast<unsigned>(MODEM_DATABITS)) + ", " +
         quotedArgument(MODEM_STOPBITS.value()) + ")";
}

std::string sendSmsCallText(std::string_view number, std::string_view text, bool flash) {
  return "SendSMS(" + quotedArgument(text::trim(number)) + ", " + quotedArgument(text::trim(text)) +
         "," + (flash ? "1" : "0") + ")";
}

}  // namespace tirva
