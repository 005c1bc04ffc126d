// The call-text face of the SMS modem component: an automation::Object that
// parses each call text (call_text.h), checks it against the form of that
// call, runs it on an SmsModem and answers text.
//
// Answers: numbers in decimal; texts cut to the widths of the call table
// (time stamp 35, phone and service centre 15, message text 1600, identity
// 40, own number and SMSC 15, SetCommand 1024, error description 254
// characters; phone book names 60, numbers 40). Calls whose answer the caller ignores answer "1" on success
// and "0" on failure. A call text that is not one of the known forms answers
// "ERROR" and sets error code 9006 with the reason.
// Every call except getErrorcode()/getErrorDescription() first clears the
// last error.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "modem/automation.h"
#include "sms_modem.h"

namespace smsmodem {

class SmsObject final : public automation::Object {
 public:
  SmsObject() = default;
  std::string call(std::string_view callText) override;
  SmsModem& modem() { return modem_; }

 private:
  SmsModem modem_;
};

}  // namespace smsmodem
