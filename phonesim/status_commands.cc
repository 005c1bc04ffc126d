// Basic commands, identity, radio status, PIN and settings of the virtual
// phone. Answers follow 3GPP TS 27.007 and what common phones print.
#include <string>

#include "phone_profile.h"
#include "at_text.h"
#include "phone_session.h"

namespace phonesim {
namespace {


// The single numeric argument of a Set form, within [lo, hi].
bool oneNumber(const Command& c, int lo, int hi, int& out) {
  // Extra arguments are ignored: "1,5" with the range 0 to 2 yields 1.
  const auto args = splitArguments(c.args);
  return args && !args->empty() && parseNumber((*args)[0], out) && out >= lo && out <= hi;
}


}  // namespace

PhoneSession::Result PhoneSession::basic(const Command& c) {
  const std::string& n = c.name;
  const std::string& a = c.args;
  // ATE and ATV with no digit act as 0; any value other than 0 or 1 gives ERROR.
  if (n == "E") {
    if (a.empty() || a == "0") echo_ = false;
    else if (a == "1") echo_ = true;
    else return Result{Result::Error};
    return ok();
  }
  if (n == "V") {
    if (a.empty() || a == "0") verbose_ = false;
    else if (a == "1") verbose_ = true;
    else return Result{Result::Error};
    return ok();
  }
  // Restores the defaults: echo and verbose on, error reports off, PDU mode, no text headers, IRA,
  // all three message memories SM, registration reports and operator format 0, and new-message
  // indications off. The SIM state, PIN, service centre and message reference stay as they are.
  if (n == "Z" || n == "&F") {
    echo_ = true;
    verbose_ = true;
    cmee_ = 0;
    textMode_ = false;
    showHeader_ = false;
    charset_ = "IRA";
    for (auto& m : memories_) m = "SM";
    creg_ = cgreg_ = copsFormat_ = 0;
    cnmiMode_ = cnmiMt_ = cnmiDs_ = 0;
    return ok();
  }
  // ATI and ATI0 print four identity lines; any other argument prints only the model.
  if (n == "I") {
    if (a.empty() || a == "0") {
      line(std::string("Manufacturer: ") + profile::kManufacturer);
      line(std::string("Model: ") + profile::kModel);
      line(std::string("Revision: ") + profile::kRevision);
      line(std::string("IMEI: ") + profile::kImei);
    } else {
      line(profile::kModel);
    }
    return ok();
  }
  // Settings a phone accepts and that change nothing here.
  if (n == "Q" || n == "X" || n == "&C" || n == "&D" || n == "&W" || n == "&V" || n == "S" || n == "L" ||
      n == "M" || n == "H" || n == "&K" || n == "&S")
    return ok();
  // No calls on this phone: dialling and answering fail.
  return Result{Result::Error};
}

PhoneSession::Result PhoneSession::identity(const Command& c) {
  // The Test form answers OK silently and only the Exec form prints; a name not matched below gets
  // OK with no line.
  if (c.form == Form::Test) return ok();
  if (c.form != Form::Exec) return unsupported();
  const std::string& n = c.name;
  if (n == "+CGMI" || n == "+GMI") line(profile::kManufacturer);
  else if (n == "+CGMM" || n == "+GMM") line(profile::kModel);
  else if (n == "+CGMR" || n == "+GMR") line(profile::kRevision);
  else if (n == "+CGSN" || n == "+GSN") line(profile::kImei);
  else if (n == "+CIMI") line(profile::kImsi);
  else if (n == "+CNUM") line(std::string("+CNUM: \"\",\"") + profile::kOwnNumber + "\",145");
  return ok();
}

PhoneSession::Result PhoneSession::network(const Command& c) {
  const std::string& n = c.name;
  const Form f = c.form;
  int v = 0;
  // Signal quality is fixed at the profile's value, with a bit error rate of 99.
  if (n == "+CSQ") {
    if (f == Form::Test) line("+CSQ: (0-31,99),(0-7,99)");
    else if (f == Form::Exec) line("+CSQ: " + std::to_string(profile::kRssi) + ",99");
    else return unsupported();
    return ok();
  }
  if (n == "+CBC") {
    // The noBattery option makes every form of +CBC unsupported.
    if (options_.noBattery) return unsupported();
    if (f == Form::Test) line("+CBC: (0-3),(0-100)");
    else if (f == Form::Exec) line("+CBC: 0," + std::to_string(profile::kBatteryPercent));
    else return unsupported();
    return ok();
  }
  if (n == "+CREG" || n == "+CGREG") {
    // +CREG and +CGREG share this code through a reference to their own mode. Read always reports
    // registration status 1, and at mode 2 fixed location fields follow.
    int& mode = n == "+CREG" ? creg_ : cgreg_;
    if (f == Form::Test) line(n + ": (0-2)");
    else if (f == Form::Read)
      line(n + ": " + std::to_string(mode) + ",1" + (mode == 2 ? ",\"00A1\",\"0000B2C3\"" : ""));
    else if (f == Form::Set && oneNumber(c, 0, 2, v)) mode = v;
    else return unsupported();
    return ok();
  }
  if (n == "+CGATT") {
    // Attachment is always reported as 1; a valid Set is accepted and changes nothing.
    if (f == Form::Test) line("+CGATT: (0,1)");
    else if (f == Form::Read) line("+CGATT: 1");
    else if (!(f == Form::Set && oneNumber(c, 0, 1, v))) return unsupported();
    return ok();
  }
  if (n == "+COPS") {
    if (f == Form::Test) {
      line(std::string("+COPS: (2,\"") + profile::kOperator + "\",\"TIRVA\",\"" + profile::kOperatorNumeric +
           "\",2),,(0-4),(0-2)");
    } else if (f == Form::Read) {
      // The stored format picks which of the three operator names Read shows; the mode is always
      // reported as 0.
      const std::string name = copsFormat_ == 2   ? profile::kOperatorNumeric
                               : copsFormat_ == 1 ? "TIRVA"
                                                  : profile::kOperator;
      line("+COPS: 0," + std::to_string(copsFormat_) + "," + inQuotes(name) + ",2");
    } else if (f == Form::Set) {
      const auto args = splitArguments(c.args);
      int mode = 0, format = 0;
      // The mode is checked for 0 to 4 but not kept. Only a non-empty format argument changes
      // state, so AT+COPS=0 keeps the current format.
      if (!args || args->empty() || !parseNumber((*args)[0], mode) || mode > 4) return unsupported();
      if (args->size() > 1 && !(*args)[1].empty()) {
        if (!parseNumber((*args)[1], format) || format > 2) return unsupported();
        copsFormat_ = format;
      }
    } else {
      return unsupported();
    }
    return ok();
  }
  if (n == "+CFUN") {
    if (f == Form::Test) line("+CFUN: (0,1,4),(0,1)");
    else if (f == Form::Read) line("+CFUN: 1");
    else if (f != Form::Set) return unsupported();
    else {
      const auto args = splitArguments(c.args);
      // Function levels 0, 1 and 4 are accepted but change nothing, and Read keeps answering 1.
      if (!args || args->empty() || !parseNumber((*args)[0], v) || (v != 0 && v != 1 && v != 4))
        return unsupported();
    }
    return ok();
  }
  return unsupported();
}

PhoneSession::Result PhoneSession::pin(const Command& c) {
  if (c.form == Form::Test) return ok();
  if (c.form == Form::Read) {
    // Reports the SIM state held in sim_: ready, waiting for PIN or waiting for PUK.
    line(sim_ == Sim::Ready ? "+CPIN: READY" : sim_ == Sim::NeedPin ? "+CPIN: SIM PIN" : "+CPIN: SIM PUK");
    return ok();
  }
  if (c.form != Form::Set) return unsupported();
  const auto args = splitArguments(c.args);
  if (!args || args->empty()) return unsupported();
  // Entering a PIN when none is needed gives error 3, operation not allowed.
  if (sim_ == Sim::Ready) return cme(3);
  if (sim_ == Sim::NeedPin) {
    if ((*args)[0] == options_.pin) {
      simReadyNow();
      pinAttempts_ = 3;
      return ok();
    }
    // Each wrong PIN costs one attempt. Starting from 3, the third wrong entry leaves 0 and the
    // SIM then asks for the PUK. Error 16 is an incorrect password.
    if (--pinAttempts_ <= 0) sim_ = Sim::NeedPuk;
    return cme(16);
  }
  // SIM PUK: any eight-digit PUK with a new PIN unlocks it.
  int ignored = 0;
  // Takes exactly two arguments: an eight-character numeric PUK and a non-empty new PIN. The new
  // PIN replaces the configured one for later +CPIN checks.
  if (args->size() == 2 && (*args)[0].size() == 8 && parseNumber((*args)[0], ignored) && !(*args)[1].empty()) {
    options_.pin = (*args)[1];
    simReadyNow();
    pinAttempts_ = 3;
    return ok();
  }
  return cme(16);
}

PhoneSession::Result PhoneSession::settings(const Command& c) {
  const std::string& n = c.name;
  const Form f = c.form;
  int v = 0;
  if (n == "+CMEE") {
    if (f == Form::Test) line("+CMEE: (0-2)");
    else if (f == Form::Read) line("+CMEE: " + std::to_string(cmee_));
    else if (f == Form::Set && oneNumber(c, 0, 2, v)) cmee_ = v;
    else return unsupported();
    return ok();
  }
  if (n == "+CSCS") {
    // Accepts only these six names and stores them as given; in the code here, only "UCS2" changes
    // how names and message bodies are printed.
    static const char* const kSets[] = {"GSM", "IRA", "HEX", "UCS2", "8859-1", "PCCP437"};
    if (f == Form::Test) line("+CSCS: (\"GSM\",\"IRA\",\"HEX\",\"UCS2\",\"8859-1\",\"PCCP437\")");
    else if (f == Form::Read) line("+CSCS: " + inQuotes(charset_));
    else if (f == Form::Set) {
      const auto args = splitArguments(c.args);
      if (!args || args->size() != 1) return unsupported();
      bool known = false;
      for (const char* s : kSets) known = known || (*args)[0] == s;
      if (!known) return unsupported();
      charset_ = (*args)[0];
    } else {
      return unsupported();
    }
    return ok();
  }
  if (n == "+CNMI") {
    // The noCnmi option makes every form of +CNMI unsupported.
    if (options_.noCnmi) return unsupported();
    if (f == Form::Test) line("+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)");
    else if (f == Form::Read)
      line("+CNMI: " + std::to_string(cnmiMode_) + "," + std::to_string(cnmiMt_) + ",0," + std::to_string(cnmiDs_) + ",0");
    else if (f != Form::Set) return unsupported();
    else {
      const auto args = splitArguments(c.args);
      int mode = 0, mt = 0, ds = 0;
      if (!args || args->empty() || !parseNumber((*args)[0], mode) || mode > 2) return unsupported();
      // Only <mode>, <mt> and <ds> are parsed; <bm> and <bfr> are ignored, and Read shows them as
      // 0. An omitted or empty <mt> or <ds> becomes 0.
      if (args->size() > 1 && !(*args)[1].empty() && (!parseNumber((*args)[1], mt) || mt > 3)) return unsupported();
      if (args->size() > 3 && !(*args)[3].empty() && (!parseNumber((*args)[3], ds) || ds > 2)) return unsupported();
      cnmiMode_ = mode;
      cnmiMt_ = args->size() > 1 ? mt : 0;
      cnmiDs_ = ds;
      // Called after every accepted Set, once the new values are in place.
      noteStoredMessages();
    }
    return ok();
  }
  // The Exec form resets +CSDH to 0, the same as Set with 0.
  if (n == "+CSDH") {
    if (f == Form::Test) line("+CSDH: (0,1)");
    else if (f == Form::Read) line(std::string("+CSDH: ") + (showHeader_ ? "1" : "0"));
    else if (f == Form::Set && oneNumber(c, 0, 1, v)) showHeader_ = v == 1;
    else if (f == Form::Exec) showHeader_ = false;
    else return unsupported();
    return ok();
  }
  if (n == "+CSMP") {
    // Read reports fixed parameters, with validity 167, the value typedPdus uses. Every other form
    // answers OK and stores nothing.
    if (f == Form::Read) line("+CSMP: 17,167,0,0");
    return ok();
  }
  if (n == "+CSMS") {
    // A valid Set answers with fixed support flags; the service level itself is not kept.
    if (f == Form::Test) line("+CSMS: (0,1)");
    else if (f == Form::Read) line("+CSMS: 0,1,1,1");
    else if (f == Form::Set && oneNumber(c, 0, 1, v)) line("+CSMS: 1,1,1");
    else return unsupported();
    return ok();
  }
  if (n == "+CMMS") {
    // Read always reports 0; a valid Set is accepted and changes nothing.
    if (f == Form::Test) line("+CMMS: (0-2)");
    else if (f == Form::Read) line("+CMMS: 0");
    else if (!(f == Form::Set && oneNumber(c, 0, 2, v))) return unsupported();
    return ok();
  }
  // These settings accept any form and argument, and Read always answers "0,1".
  if (n == "+CLIP" || n == "+CRC" || n == "+CLIR" || n == "+CSSN" || n == "+CCWA" || n == "+CMER") {
    if (f == Form::Read) line(n + ": 0,1");
    return ok();
  }
  // Any other name routed here is unsupported.
  return unsupported();
}

}  // namespace phonesim
