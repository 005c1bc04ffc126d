// Errors of the SMS modem component: one small value (code + description)
// that every operation leaves behind for getErrorcode()/getErrorDescription().
//
// Code ranges:
//   0            no error
//   1 .. 999     the phone's own +CME ERROR / +CMS ERROR number, unchanged
//                (CME codes are below 300, CMS codes 300..511, vendor codes
//                512 and above), described with its standard meaning
//   9001 ..      failures found by the component itself (ErrorCode below)
// An error never has code 0: "+CME ERROR: 0" (phone failure) is kPhoneError
// with the phone's number in its description.
// Descriptions are at most 254 characters and never contain the SIM PIN.
#pragma once

#include <string>
#include <string_view>

namespace smsmodem {

enum ErrorCode : int {
  kNoError = 0,
  kPortOpenFailed = 9001,   // the serial device could not be opened
  kNotConnected = 9002,     // no open port / the phone went away
  kTimeout = 9003,          // the phone did not finish its answer in time
  kPhoneError = 9004,       // a plain ERROR (or COMMAND NOT SUPPORT) answer
  kUnexpectedAnswer = 9005, // an answer the component cannot read
  kBadCallText = 9006,      // a call text the component does not understand
  kBadArgument = 9007,      // a well-formed call with a value out of range
  kSimNotReady = 9008,      // SIM asks for a PIN/PUK the component may not give
  kLogFailure = 9009,       // the component's own log file could not be written
  kEncodingFailed = 9010,   // the number or text cannot be put into a PDU
  kNoPortConfigured = 9011, // Modem_Connection was not called
  kNoPhonebook = 9012,      // the phone has no phone book in the memory asked for
};

struct [[nodiscard]] ModemError {
  int code = kNoError;
  std::string description;

  bool ok() const { return code == kNoError; }
  static ModemError none() { return {}; }
  // Builds an error; the description is cut to 254 characters.
  static ModemError make(int code, std::string_view description);
  // "+CME ERROR: 16 (incorrect password)"; code < 0 means the phone gave no
  // number (then the phone's text, if any, is shown).
  static ModemError cme(int code, std::string_view phoneText = {});
  static ModemError cms(int code, std::string_view phoneText = {});
};

// Standard meaning of a +CME ERROR / +CMS ERROR number; "" when unknown.
std::string_view cmeMeaning(int code);
std::string_view cmsMeaning(int code);

// Number of a +CME ERROR / +CMS ERROR given as text ("SIM busy",
// "Memory Full", "SIM  not inserted": compared by letters and digits alone,
// without regard to case, blanks or punctuation), -1 when unknown.
int cmeCodeFromText(std::string_view text);
int cmsCodeFromText(std::string_view text);

}  // namespace smsmodem
