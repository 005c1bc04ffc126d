// Command line of the virtual phone, fault switches included.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace phonesim {

struct Options {
  std::string link;              // symbolic link made to the pseudo-terminal
  std::string stateDir = ".";    // SM.txt, ME.txt, sent.txt
  std::string pin;               // non-empty: the SIM asks for this PIN
  bool failSend = false;         // every send answers +CMS ERROR: 500
  int delayMs = 0;               // added before every answer
  int baud = 0;                  // > 0: both directions paced as a serial line (10 bits a byte)
  int lookMs = 200;              // how often a phone that announces looks at its memory
  std::string logFile;           // non-empty: every command line received is appended here
  std::string wireFile;          // non-empty: bytes read and written, written here at exit
  int sendDelayMs = 0;           // the network's time per submitted message, before +CMGS:

  // Status reports for submitted messages that ask for one (first octet bit 5).
  bool statusReports = false;
  int reportDelayMs = 500;       // from the +CMGS: answer to the report
  int reportFailEvery = 0;       // > 0: every K-th report says the delivery failed
  int reportRoute = -1;          // -1: as AT+CNMI's <ds> says; else that <ds> (0 store, 1 +CDS, 2 +CDSI)

  // Fault switches. A command pattern is the command without "AT" and
  // without its arguments, e.g. "+CSQ", "+CMGL", "I"; "*" matches every one.
  std::vector<std::string> garbageOn;  // answer garbage lines (then OK)
  std::string hangOn;                  // first matching command: half an answer, then silence for it
  int hangAfter = -1;                  // after N commands, answer nothing more
  int vanishAfter = -1;                // after N commands, close the line and exit
  bool urcStorm = false;               // unsolicited lines between answer lines
  bool badPdu = false;                 // listings carry one malformed PDU
  bool noBattery = false;              // AT+CBC is not supported
  int simBusyMs = 0;                   // SMS commands answer "SIM busy" this long after the SIM is ready
  bool noPhonebook = false;            // AT+CPBS and AT+CPBR are not supported
  bool noCnmi = false;                 // AT+CNMI is not supported (nothing is announced)
  bool ussdPacked = false;             // USSD requests and answers as packed septets in hex
  bool ussdUcs2 = false;               // USSD answers as hex UTF-16 (DCS 72)
  bool cmeText = false;                // errors always as text ("+CME ERROR: SIM busy"), whatever AT+CMEE says
  bool help = false;
};

// Parses argv (without the program name). nullopt with *error set on a
// malformed command line.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);

// The --help text.
const char* usage();

}  // namespace phonesim
