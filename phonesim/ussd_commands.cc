// USSD of the virtual phone (3GPP TS 27.007 7.15): AT+CUSD=1,"<code>"[,<dcs>]
// answers OK, and the network's answer follows as +CUSD: <m>,"<text>",<dcs>
// (from the script, ussd_script.h). A menu (m 1) keeps the session open: the
// next request is the reply to it. AT+CUSD=2 ends the session.
//
// Answer styles: plain text in the character set in force (DCS 15);
// --ussd-packed: requests must be packed septets in hex (a plain one is
// refused) and answers come so (DCS 15), as many USB modems do;
// --ussd-ucs2: answers come as hex UTF-16 (DCS 72).
#include "at_text.h"
#include "phone_session.h"
#include "ussd_script.h"
#include "ussd_text.h"

namespace phonesim {

PhoneSession::Result PhoneSession::ussd(const Command& c) {
  if (c.form == Form::Test) {
    line("+CUSD: (0-2)");
    return ok();
  }
  if (c.form == Form::Read) {
    line("+CUSD: " + std::to_string(cusdMode_));
    return ok();
  }
  const auto args = splitArguments(c.args);
  int mode = 0;
  if (c.form != Form::Set || !args || args->empty() || args->size() > 3 || !parseNumber((*args)[0], mode, 1) ||
      mode > 2)
    return Result{Result::Error};
  if (mode == 2) {
    ussdPath_.clear();
    return ok();
  }
  cusdMode_ = mode;
  if (args->size() < 2) return ok();

  const std::string& field = (*args)[1];
  std::string request;
  if (options_.ussdPacked) {
    const auto unpacked = pdu::ussd::unpackHex(field);
    if (!unpacked) return unsupported();  // this modem takes packed requests only
    request = *unpacked;
  } else if (charset_ == "UCS2") {
    const auto decoded = pdu::ussd::fromUcs2Hex(field);
    if (!decoded) return Result{Result::Error};
    request = *decoded;
  } else {
    request = field;
  }

  const std::string path = ussdPath_.empty() ? request : ussdPath_ + ">" + request;
  ussdPath_.clear();
  const auto answer = findUssdAnswer(options_.stateDir, path);
  if (answer && answer->silent) return ok();
  std::string cusd;
  if (!answer) {
    cusd = "+CUSD: 4";
  } else {
    if (answer->status == 1) ussdPath_ = path;
    std::string text = answer->text;
    int dcs = pdu::ussd::kDcsGsm7;
    if (options_.ussdUcs2) {
      text = pdu::ussd::ucs2Hex(text);
      dcs = pdu::ussd::kDcsUcs2;
    } else if (options_.ussdPacked) {
      text = pdu::ussd::packHex(text).value_or(text);
    } else if (charset_ == "UCS2") {
      text = pdu::ussd::ucs2Hex(text);
    }
    cusd = "+CUSD: " + std::to_string(answer->status) + "," + inQuotes(text) + "," + std::to_string(dcs);
  }
  // The network's answer comes after the modem's OK, on its own.
  afterFinal_ += "\r\n" + cusd + "\r\n";
  return ok();
}

}  // namespace phonesim
