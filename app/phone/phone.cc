/*
 * Turns each typed Phone method into one call text sent through call(), which forwards to the
 * automation object when there is one and answers "" otherwise. Methods with numeric answers go
 * through numeric(), which keeps the answer's text and reads its value with answerNumber, so a
 * missing component reads as 0. Composite reads such as identity() and lastError() are fixed
 * sequences of single calls made in the order written.
 */
#include "phone/phone.h"

#include <charconv>

#include "fenum/windows.h"
#include "modem/automation.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace tirva {

// from_chars stops at the first character that is not a digit, so " 12,13" gives 12; when nothing
// parses or the number is out of range, v keeps its 0.
std::int64_t answerNumber(std::string_view answer) {
  const std::string_view t = text::trim(answer);
  std::int64_t v = 0;
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}

// The cut comes before the trim, so leading blanks count toward `chars`: " 123" cut to 3 is " 12",
// filed as "12".
std::string SendResult::reference(std::size_t chars) const {
  return text::trimmed(text::cutToChars(answer, chars));
}

// Only an answer that is exactly ERROR after trimming counts; any other text, including an empty
// one, is not a refusal.
bool SendResult::refused() const { return text::trim(answer) == "ERROR"; }

// Without an object nothing is sent and the answer is "", which numeric() then reads as 0.
std::string Phone::call(std::string_view callText) const { return object_ ? object_->call(callText) : std::string(); }

// The text is kept next to the value so a caller can log what the component actually answered.
NumericAnswer Phone::numeric(const std::string& callText) const {
  NumericAnswer a;
  a.text = call(callText);
  a.value = answerNumber(a.text);
  return a;
}

void Phone::initSms() const { call(initSmsCallText()); }
void Phone::setLogType(int type) const { call(numberCall("setLogType", type)); }
void Phone::setLogFolder(std::string_view folder) const { call(textCall("setLogFolder", folder)); }
std::int64_t Phone::logSize() const { return numeric("GetLogSize()").value; }
// Any nonzero answer counts as success; "" and "ERROR" both read 0 and give false.
bool Phone::setLogRowTo(int rows) const { return numeric(numberCall("SetLogRowTo", rows)).value != 0; }
void Phone::modemConnection(const PortSettings& port) const { call(modemConnectionCallText(port)); }
void Phone::modemConnection() const { call(modemConnectionCallText()); }
void Phone::setDelayAfterPin(int milliseconds) const { call(numberCall("Set_DelayAfterPIN", milliseconds)); }
void Phone::setDisableCheckPin(bool disable) const { call(numberCall("Set_DisableCheckPIN", disable ? 1 : 0)); }
void Phone::setSimPin(std::string_view pin) const { call(textCall("Set_SIMPIN", pin)); }
void Phone::kill() const { call("killSMS()"); }

std::int64_t Phone::connect() const { return numeric("Connect()").value; }
std::int64_t Phone::isConnected() const { return numeric("isConnected()").value; }
void Phone::disconnect() const { call("Disconnect()"); }
// The terminal's builder, so a typed command and the probe are quoted alike.
std::string Phone::setCommand(std::string_view command) const { return call(fenum::setCommandCallText(command)); }

// Both tests must hold; the substring search is case-sensitive, so a 9001 with a different
// description is not a busy port.
bool PhoneError::portBusy() const {
  constexpr std::int32_t kPortOpenFailed = 9001;  // the component's "cannot open the port"
  return code == kPortOpenFailed && description.find("port busy") != std::string::npos;
}

// Two separate calls, the code first and then the description.
PhoneError Phone::lastError() const {
  PhoneError e;
  e.code = static_cast<std::int32_t>(errorCode());
  e.description = errorDescription();
  return e;
}

bool Phone::setNewMessageIndication(bool on) const {
  return numeric(numberCall("setNewMessageIndication", on ? 1 : 0)).value != 0;
}
std::int64_t Phone::newMessageCount() const { return numeric("getNewMessageCount()").value; }
int Phone::lineHandle() const {
  // The standard streams are never the line: "0" (an answer of a double or
  // of no component) counts as none.
  const std::int64_t fd = numeric("getLineHandle()").value;
  // The upper bound keeps the cast to int in range: an answer of 7 gives 7, while 0 or 2000000
  // gives -1.
  return fd > 2 && fd < 1 << 20 ? static_cast<int>(fd) : -1;
}

std::int64_t Phone::errorCode() const { return numeric("getErrorcode()").value; }
std::string Phone::errorDescription() const { return call("getErrorDescription()"); }

void Phone::setMessageMemory(std::string_view memory) const { call(textCall("setMessageMemory", memory)); }

NumericAnswer Phone::inboxRefresh(int kind) const { return numeric(numberCall("InboxRefresh", kind)); }
std::int64_t Phone::inboxCount() const { return numeric("InboxCount()").value; }
std::string Phone::smsTimeStampRfc(int i) const { return call(numberCall("getSMS_TimeStampRFC", i)); }
std::string Phone::smsPhone(int i) const { return call(numberCall("getSMS_Phone", i)); }
std::string Phone::smsText(int i) const { return call(numberCall("getSMS_Text", i)); }
std::string Phone::smsSmsc(int i) const { return call(numberCall("getSMS_SMSC", i)); }
NumericAnswer Phone::inboxClear() const { return numeric("InboxClear()"); }

void Phone::setStatusReportRequest(bool on) const { call(numberCall("setStatusReportRequest", on ? 1 : 0)); }
std::string Phone::sentReferences() const { return call("getSentReferences()"); }
NumericAnswer Phone::statusReportRefresh() const { return numeric("StatusReportRefresh()"); }
std::int64_t Phone::statusReportCount() const { return numeric("StatusReportCount()").value; }
std::int64_t Phone::statusReportReference(int i) const {
  return numeric(numberCall("getStatusReport_Reference", i)).value;
}
std::string Phone::statusReportPhone(int i) const { return call(numberCall("getStatusReport_Phone", i)); }
std::int64_t Phone::statusReportStatus(int i) const { return numeric(numberCall("getStatusReport_Status", i)).value; }
std::string Phone::statusReportTimeStampRfc(int i) const {
  return call(numberCall("getStatusReport_TimeStampRFC", i));
}

NumericAnswer Phone::phonebookRefresh(std::string_view memory) const {
  return numeric(textCall("PhonebookRefresh", memory));
}
std::int64_t Phone::phonebookCount() const { return numeric("PhonebookCount()").value; }
std::string Phone::phonebookName(long i) const { return call(numberCall("getPhonebook_Name", i)); }
std::string Phone::phonebookNumber(long i) const { return call(numberCall("getPhonebook_Number", i)); }

// The raw answer is wrapped unread; SendResult's methods decide whether it was refused and what
// reference is filed.
SendResult Phone::sendSms(std::string_view number, std::string_view text, bool flash) const {
  return {call(sendSmsCallText(number, text, flash))};
}

// Eleven calls in this order; the three numeric ones are narrowed to 32 bits.
PhoneIdentity Phone::identity() const {
  PhoneIdentity id;
  id.manufacturer = call("getManufacturer()");
  id.model = call("getModel()");
  id.revision = call("getRevision()");
  id.imei = call("getIMEI()");
  id.imsi = call("getIMSI()");
  id.network = call("getNetWork()");
  id.battery = static_cast<std::int32_t>(numeric("getBatteryLevel()").value);
  id.signal = static_cast<std::int32_t>(numeric("getSignalStrength()").value);
  id.signalDb = static_cast<std::int32_t>(numeric("getSignalStrengthDB()").value);
  id.smsc = call("getSMSC()");
  id.ownNumber = call("getOwnNumber()");
  return id;
}

std::string Phone::sendUssd(std::string_view request) const { return call(textCall("SendUSSD", request)); }

// Only an answer of exactly 1 counts as open; 0, "" and any other number read as closed.
bool Phone::ussdSessionOpen() const { return numeric("getUSSDSessionOpen()").value == 1; }

void Phone::cancelUssd() const { call("CancelUSSD()"); }

}  // namespace tirva
