/*
 * Sends one SMS from the command line through the automation component. It creates the component,
 * or takes the one from the seam, and sets its init text, log type and log folder. It then opens
 * the modem connection, waits kConnectionPauseMs, and sends SMS_PESAN to the first QHANDPHONE
 * entry. The answer, cut to 20 characters and trimmed, gives the exit code: anything but "ERROR"
 * counts as sent. killSMS runs on every path after the component exists.
 */
#include "send_sms_command_line.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "command_line.h"
#include "connection_call.h"
#include "fenum/config.h"
#include "fenum/log.h"
#include "init_strings.h"
#include "ledra/errors.h"
#include "ledra/activity.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "modem/automation.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {
namespace {

constexpr std::size_t kAnswerChars = 20;  // the message reference kept on this road

std::string workingFolder() {
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  // When the current folder cannot be read, the log folder is the relative ".".
  return ec ? std::string(".") : cwd;
}

}  // namespace

// showErrors is ignored; the default seams create the real component and sleep for the pause.
int Send_SMS_Command_Line(bool /*showErrors*/) { return sendSmsCommandLine({}); }

int sendSmsCommandLine(const SendSmsSeams& seams) {
  using namespace ledra::glo;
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

  (void)sms->call(initSmsCallText());
  (void)sms->call("setLogType(1)");
  (void)sms->call("setLogFolder(" + automation::quotedText(workingFolder()) + ")");

  ledra::setActivity(ledra::Activity::PhoneWork);
  (void)sms->call(modemConnectionCallText());
  if (seams.pause) seams.pause(kConnectionPauseMs);
  else std::this_thread::sleep_for(std::chrono::milliseconds(kConnectionPauseMs));

  // With no first recipient, the component is shut and the exit is kExitNoRecipient.
  if (!QHANDPHONE.get(0)) {
    (void)sms->call("killSMS()");
    return kExitNoRecipient;
  }
  const bool flash = SENDASFLASHSMS.value() == "Y";
  std::string answer = sms->call(
      sendSmsCallText(QHANDPHONE.buffer.NO_HANDPHONE.value(), SMS_PESAN.value(), flash));
  // The recipient list is cleared whatever the answer was.
  QHANDPHONE.clear();
  // For example, a 30-character answer keeps its first 20 characters before it is compared with
  // "ERROR".
  answer = std::string(text::cutToChars(answer, kAnswerChars));

  (void)sms->call("killSMS()");
  if (text::trim(answer) != "ERROR") return kExitSent;
  fenum::WRITELOG("SendSMS() gagal. loc:msg_reference = " + answer);
  return kExitRefused;
}

}  // namespace tirva
