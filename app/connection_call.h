// Call texts the program builds for the SMS modem component from the
// globals.
//
// Every text argument goes through automation::quotedText, so a value (a
// folder path, a port name, a message) can hold any character and still
// never leaves its quotes or changes which call is made.
#pragma once

#include <string>
#include <string_view>

namespace tirva {

// Modem_Connection("port",baud, "parity", databits, "stopbits") from
// GLO:MODEM_PORT (trimmed), GLO:MODEM_BAUDRATE, GLO:MODEM_PARITY,
// GLO:MODEM_DATABITS and GLO:MODEM_STOPBITS, spaced exactly so.
std::string modemConnectionCallText();

// SendSMS("number", "text",flag): the number and the text trimmed, the flag
// 1 for a flash SMS, else 0. The text's quotes are doubled here only; the
// message itself is never cut or changed because of it.
std::string sendSmsCallText(std::string_view number, std::string_view text, bool flash);

}  // namespace tirva
