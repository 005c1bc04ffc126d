// The call texts of the SMS modem component that take arguments, built in
// this one place (the Phone class and the window seam's connection call).
//
// Every text argument goes through automation::quotedText, so a value (a
// folder path, a port name, a message) can hold any character and still
// never leaves its quotes or changes which call is made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tirva {

// The serial settings of Modem_Connection.
struct PortSettings {
  std::string port;        // trimmed when the call is built
  std::int32_t baudRate = 0;
  std::string parity;      // N, O, E, M or S
  unsigned dataBits = 0;
  std::string stopBits;    // "1", "1.5" or "2"
};

// The settings held in GLO:MODEM_PORT, GLO:MODEM_BAUDRATE, GLO:MODEM_PARITY,
// GLO:MODEM_DATABITS and GLO:MODEM_STOPBITS now.
PortSettings configuredPort();

// Modem_Connection("port",baud, "parity", databits, "stopbits"), spaced
// exactly so.
std::string modemConnectionCallText(const PortSettings& port);
// The same from configuredPort() at the moment of the call.
std::string modemConnectionCallText();

// initSMS("a","b","c") with the program's three strings (init_strings.h).
std::string initSmsCallText();

// SendSMS("number", "text",flag): the number and the text trimmed, the flag
// 1 for a flash SMS, else 0. The text's quotes are doubled here only; the
// message itself is never cut or changed because of it.
std::string sendSmsCallText(std::string_view number, std::string_view text, bool flash);

// name("text") and name(n): a call with one text or one number argument.
std::string textCall(std::string_view name, std::string_view argument);
std::string numberCall(std::string_view name, std::int64_t argument);

}  // namespace tirva
