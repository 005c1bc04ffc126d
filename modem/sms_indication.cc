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
  if (!applyIndication()) return false;
  // The setting chosen above leaves status reports out (<ds> 0): when they
  // are asked for, their routing is set again on top of it.
  routingApplied_ = false;
  if (requestReports_ && !applyReportRouting()) clearError();
  return true;
}

int SmsModem::newMessageCount() {
  if (!connected_ || !channel_) return 0;
  intakeUnsolicited();  // reports go to their queues, the rest stays in otherUnsolicited_
  int count = 0;
  std::erase_if(otherUnsolicited_, [&count](const std::string& line) {
    const bool announced = line.size() >= 6 && text::upper(line.substr(0, 6)) == "+CMTI:";
    count += announced;
    return announced;
  });
  return count;
}

}  // namespace smsmodem
