/*
 * Runs the command-line send on a freshly created SMS automation component: it loads settings,
 * sets the component up, opens the modem connection, pauses, sends to the first recipient, kills
 * the component, and maps the answer to an exit code. Test seams, when set, replace the component
 * factory, the pause and the hand-off. When the send is refused because the port is busy, the
 * message is offered to a running window, and the window's exit code, if any, is returned.
 */
#include "send_sms_command_line.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "command_line.h"
#include "phone/phone.h"
#include "send_handoff.h"
#include "fenum/config.h"
#include "fenum/log.h"
#include "ledra/errors.h"
#include "ledra/activity.h"
#include "ledra/module.h"
#include "modem/automation.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

constexpr std::size_t kAnswerChars = 20;  // the message reference kept on this road

// Falls back to "." when the current directory cannot be read, so the log folder is never empty.
std::string workingFolder() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  return ec ? std::string(".") : cwd;
}

}  // namespace

int Send_SMS_Command_Line(const OutgoingMessage& message, bool /*showErrors*/) {
  return sendSmsCommandLine(message, {});
}

int sendSmsCommandLine(const OutgoingMessage& message, const SendSmsSeams& seams) {
  ledra::globalErrors().setProcedure("Send_SMS_Command_Line");
  fenum::FILL_GLOBAL_VARIABEL();

  std::unique_ptr<automation::Object> sms;
  if (seams.createComponent) {
    sms = seams.createComponent();
  } else {
    std::string why;
    sms = automation::create("SMS_Project.SMS", &why);
    if (!sms) fenum::WRITELOG("SMS_Project.SMS tidak dapat dibuat: " + why);
  }
  if (!sms) {
    // Without its component the road cannot send: the same outcome as a
    // refused SendSMS.
    fenum::WRITELOG("SendSMS() gagal. loc:msg_reference = ERROR");
    return kExitRefused;
  }

  const Phone phone(sms.get());
  phone.initSms();
  phone.setLogType(1);
  phone.setLogFolder(workingFolder());

  ledra::setActivity(ledra::Activity::PhoneWork);
  phone.modemConnection();
  if (seams.pause) seams.pause(kConnectionPauseMs);
  else std::this_thread::sleep_for(std::chrono::milliseconds(kConnectionPauseMs));

  // Checked only after the connection and the pause, so even with no recipient the component is
  // set up and then killed.
  if (message.recipients.empty()) {
    phone.kill();
    return kExitNoRecipient;
  }
  const SendResult result =
      phone.sendSms(message.recipients.front().NO_HANDPHONE.value(), message.sentText(), message.flash);
  // The answer is cut to 20 characters before trimming, and only an exact "ERROR" counts as a
  // refusal; lastError is read while the component still exists.
  const std::string answer(text::cutToChars(result.answer, kAnswerChars));
  const bool refused = text::trim(answer) == "ERROR";
  const PhoneError error = refused ? phone.lastError() : PhoneError{};

  // Killed before any hand-off, so this process's component is gone before the window is asked to
  // send.
  phone.kill();
  if (!refused) return kExitSent;
  // The running window holds the port: it sends the message on its own
  // connection and answers the exit code.
  if (error.portBusy()) {
    const std::optional<int> handed =
        seams.handOff ? seams.handOff(message)
                      : handOffToWindow(message, handoffSocketCandidates(), kHandoffReplyLimit);
    // Any window answer, including 33, is returned as it is; only the absence of an answer falls
    // through to the log line.
    if (handed) return *handed;
  }
  fenum::WRITELOG("SendSMS() gagal. loc:msg_reference = " + answer);
  return kExitRefused;
}

}  // namespace tirva
