/*
 * Builds the call texts sent to the modem component: each text argument is passed through
 * automation::quotedText and each number through std::to_string, with the spaces between the
 * arguments fixed as written.
 */
#include "connection_call.h"

#include "ledra/globals.h"
#include "modem/automation.h"
#include "text/ascii.h"

namespace tirva {

std::string modemConnectionCallText() {
  using namespace ledra::glo;
  return "Modem_Connection(" + automation::quotedText(text::trim(MODEM_PORT.value())) + "," +
         std::to_string(MODEM_BAUDRATE) + ", " + automation::quotedText(MODEM_PARITY.value()) + ", " +
         std::to_string(static_cast<unsigned>(MODEM_DATABITS)) + ", " +
         automation::quotedText(MODEM_STOPBITS.value()) + ")";
}

std::string sendSmsCallText(std::string_view number, std::string_view text, bool flash) {
  // The flash flag goes in as a bare 1 or 0 with no quotes, unlike the two texts before it.
  return "SendSMS(" + automation::quotedText(text::trim(number)) + ", " + automation::quotedText(text::trim(text)) +
         "," + (flash ? "1" : "0") + ")";
}

}  // namespace tirva
