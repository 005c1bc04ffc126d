// Announcements of new messages: the AT+CNMI setting and the +CMTI: lines
// the channel keeps for the caller.
#include "cnmi_choice.h"
#include "sms_modem.h"
#include "text/ascii.h"

namespace smsmodem {

bool SmsModem::applyIndication() {
  CommandResult test = run("AT+CNMI=?", timeouts_.commandMs);
  if (!test.ok()) return fail(test, "AT+CNMI=?");
  const std::optional<std::string> command = cnmiCommand(test.answer.lines, announce_);
  if (!command)
    return fail(ModemError::make(kPhoneError, "the phone offers no setting of AT+CNMI that announces new messages"));
  CommandResult set = run(*command, timeouts_.commandMs);
  if (!set.ok()) return fail(set, *command);
  log_.event(std::string(announce_ ? "new messages are announced: " : "new messages are not announced: ") + *command);
  return true;
}

bool SmsModem::setNewMessageIndication(bool on) {
  announce_ = on;
  if (!ensureSession(false)) return false;
  return applyIndication();
}

int SmsModem::newMessageCount() {
  if (!connected_ || !channel_) return 0;
  channel_->pollUnsolicited();
  int count = 0;
  for (const std::string& line : channel_->takeUnsolicited()) {
    if (text::upper(line.substr(0, 6)) == "+CMTI:") ++count;
    if (log_.wantsTraffic()) log_.traffic("(unsolicited) " + line);
  }
  return count;
}

}  // namespace smsmodem
