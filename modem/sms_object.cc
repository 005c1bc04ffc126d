/*
 * Maps call texts onto SmsModem methods through a static table. call parses the text and answers
 * getErrorcode and getErrorDescription before the table, so reading the error never clears it.
 * Otherwise it finds the entry by name, clears the error, and runs the handler only when the
 * parsed argument shape equals one of the entry's shapes. Every handler returns text: "1" or "0"
 * for flags, decimal numbers, or strings cut to a fixed number of characters. Refused call texts
 * return "ERROR".
 */
#include "sms_object.h"

#include <functional>
#include <vector>

#include "call_text.h"
#include "text/utf8.h"

namespace smsmodem {
namespace {

using Args = std::vector<CallArg>;
using Handler = std::function<std::string(SmsModem&, const Args&)>;

// name is compared exactly with the parsed name. Each shape is compared as a whole string with the
// parser's shape, so spacing variants such as "S, S, S" and "S,S,S" need separate entries.
struct Entry {
  std::string_view name;
  std::vector<std::string_view> shapes;  // accepted argument forms
  std::string_view form;                  // shown when the form is wrong
  Handler run;
};

// The width limits below, such as 15 for phone numbers, are character counts passed to
// text::cutToChars.
std::string cut(std::string_view s, std::size_t chars) {
  return std::string(text::cutToChars(s, chars));
}
std::string flag(bool b) { return b ? "1" : "0"; }
std::string num(long n) { return std::to_string(n); }

// The index is 1-based. An out-of-range one gives "" and kBadArgument: getSMS_Text(5) with three
// messages says "there is no message 5 (InboxCount is 3)".
template <typename Getter>
Handler messageField(Getter get, std::size_t width) {
  // get and width are captured by value because the handler outlives this call inside the static
  // table.
  return [get, width](SmsModem& m, const Args& a) -> std::string {
    const InboxMessage* msg = m.message(a[0].number);
    if (!msg) {
      m.setError(ModemError::make(kBadArgument, "there is no message " + num(a[0].number) +
                                                    " (InboxCount is " + num(m.inboxCount()) + ")"));
      return std::string();
    }
    return cut(get(*msg), width);
  };
}

template <typename Getter>
Handler phonebookField(Getter get, std::size_t width) {
  return [get, width](SmsModem& m, const Args& a) -> std::string {
    const PhonebookEntry* e = m.phonebookEntry(a[0].number);
    if (!e) {
      m.setError(ModemError::make(kBadArgument, "there is no phone book entry " + num(a[0].number) +
                                                    " (PhonebookCount is " + num(m.phonebookCount()) + ")"));
      return std::string();
    }
    return cut(get(*e), width);
  };
}

// Unlike the other two factories there is no width: each getter cuts its own text and leaves
// numbers whole.
template <typename Getter>
Handler reportField(Getter get) {
  return [get](SmsModem& m, const Args& a) -> std::string {
    const DeliveryReport* r = m.statusReport(a[0].number);
    if (!r) {
      m.setError(ModemError::make(kBadArgument, "there is no status report " + num(a[0].number) +
                                                    " (StatusReportCount is " + num(m.statusReportCount()) + ")"));
      return std::string();
    }
    return get(*r);
  };
}

std::string joinedReferences(const std::vector<int>& references) {
  std::string out;
  // The separator depends on out being empty; num never yields "", so {12,13} gives "12,13" and an
  // empty list gives "".
  for (int r : references) out += (out.empty() ? "" : ",") + num(r);
  return out;
}

const std::vector<Entry>& table() {
  // The table is built once, on the first call, and reused for every later call.
  static const std::vector<Entry> entries = {
      {"initSMS", {"S, S, S", "S,S,S"}, "initSMS(\"a\", \"b\", \"c\")",
       [](SmsModem& m, const Args& a) {
         m.initSMS(a[0].text, a[1].text, a[2].text);
         // Setters that cannot fail answer "1".
         return std::string("1");
       }},
      {"setLogType", {"N"}, "setLogType(n)",
       [](SmsModem& m, const Args& a) {
         m.setLogType(a[0].number);
         return std::string("1");
       }},
      {"setLogFolder", {"S"}, "setLogFolder(\"path\")",
       [](SmsModem& m, const Args& a) { return flag(m.setLogFolder(a[0].text)); }},
      {"GetLogSize", {""}, "GetLogSize()",
       [](SmsModem& m, const Args&) { return num(m.getLogSize()); }},
      {"SetLogRowTo", {"N"}, "SetLogRowTo(n)",
       [](SmsModem& m, const Args& a) { return flag(m.setLogRowTo(a[0].number)); }},
      {"Modem_Connection", {"S,N, S, N, S"},
       "Modem_Connection(\"port\",baud, \"parity\", databits, \"stopbits\")",
       [](SmsModem& m, const Args& a) {
         // The argument order follows the form text: port, baud, parity, data bits, stop bits.
         return flag(m.modemConnection(a[0].text, a[1].number, a[2].text, a[3].number, a[4].text));
       }},
      {"Set_DisableCheckPIN", {"N"}, "Set_DisableCheckPIN(0|1)",
       [](SmsModem& m, const Args& a) {
         // Any nonzero number turns the PIN check off.
         m.setDisableCheckPIN(a[0].number != 0);
         return std::string("1");
       }},
      {"Set_DelayAfterPIN", {"N"}, "Set_DelayAfterPIN(ms)",
       [](SmsModem& m, const Args& a) {
         // Negative delays become 0 inside setDelayAfterPIN, which disables the busy retries.
         m.setDelayAfterPIN(a[0].number);
         return std::string("1");
       }},
      {"Set_SIMPIN", {"S"}, "Set_SIMPIN(\"pin\")",
       [](SmsModem& m, const Args& a) {
         m.setSimPin(a[0].text);
         return std::string("1");
       }},
      {"Connect", {""}, "Connect()", [](SmsModem& m, const Args&) { return flag(m.connect()); }},
      {"isConnected", {""}, "isConnected()",
       [](SmsModem& m, const Args&) { return flag(m.isConnected()); }},
      {"Disconnect", {""}, "Disconnect()",
       [](SmsModem& m, const Args&) {
         m.disconnect();
         return std::string("1");
       }},
      {"setMessageMemory", {"S"}, "setMessageMemory(\"SM\"|\"ME\")",
       [](SmsModem& m, const Args& a) { return flag(m.setMessageMemory(a[0].text)); }},
      {"InboxRefresh", {"N"}, "InboxRefresh(0|1|2)",
       [](SmsModem& m, const Args& a) { return flag(m.inboxRefresh(a[0].number)); }},
      {"InboxCount", {""}, "InboxCount()",
       [](SmsModem& m, const Args&) { return num(m.inboxCount()); }},
      {"getSMS_TimeStampRFC", {"N"}, "getSMS_TimeStampRFC(i)",
       messageField([](const InboxMessage& x) { return x.timestampRfc; }, 35)},
      {"getSMS_Phone", {"N"}, "getSMS_Phone(i)",
       messageField([](const InboxMessage& x) { return x.phone; }, 15)},
      {"getSMS_SMSC", {"N"}, "getSMS_SMSC(i)",
       messageField([](const InboxMessage& x) { return x.smsc; }, 15)},
      {"getSMS_Text", {"N"}, "getSMS_Text(i)",
       messageField([](const InboxMessage& x) { return x.text; }, 1600)},
      {"InboxClear", {""}, "InboxClear()",
       [](SmsModem& m, const Args&) { return flag(m.inboxClear()); }},
      {"setNewMessageIndication", {"N"}, "setNewMessageIndication(0|1)",
       [](SmsModem& m, const Args& a) { return flag(m.setNewMessageIndication(a[0].number != 0)); }},
      {"getNewMessageCount", {""}, "getNewMessageCount()",
       [](SmsModem& m, const Args&) { return num(m.newMessageCount()); }},
      {"getLineHandle", {""}, "getLineHandle()",
       [](SmsModem& m, const Args&) { return num(m.lineHandle()); }},
      {"PhonebookRefresh", {"S"}, "PhonebookRefresh(\"SM\"|\"ME\")",
       [](SmsModem& m, const Args& a) { return flag(m.phonebookRefresh(a[0].text)); }},
      {"PhonebookCount", {""}, "PhonebookCount()",
       [](SmsModem& m, const Args&) { return num(m.phonebookCount()); }},
      {"getPhonebook_Name", {"N"}, "getPhonebook_Name(i)",
       phonebookField([](const PhonebookEntry& x) { return x.name; }, 60)},
      {"getPhonebook_Number", {"N"}, "getPhonebook_Number(i)",
       phonebookField([](const PhonebookEntry& x) { return x.number; }, 40)},
      {"SendSMS", {"S, S,N"}, "SendSMS(\"number\", \"text\",flag)",
       [](SmsModem& m, const Args& a) {
         // Values above 1 return "ERROR" before anything is sent; only exactly 1 asks for a flash
         // message.
         if (a[2].number > 1) {
           m.setError(ModemError::make(kBadArgument, "the flash flag of SendSMS is 0 or 1"));
           return std::string("ERROR");
         }
         // The result of sendSms is passed on uncut.
         return m.sendSms(a[0].text, a[1].text, a[2].number == 1);
       }},
      {"SendUSSD", {"S"}, "SendUSSD(\"code\")",
       [](SmsModem& m, const Args& a) { return cut(m.sendUssd(a[0].text), 1600); }},
      {"getUSSDSessionOpen", {""}, "getUSSDSessionOpen()",
       [](SmsModem& m, const Args&) { return flag(m.ussdSessionOpen()); }},
      {"CancelUSSD", {""}, "CancelUSSD()", [](SmsModem& m, const Args&) { return flag(m.cancelUssd()); }},
      {"setStatusReportRequest", {"N"}, "setStatusReportRequest(0|1)",
       [](SmsModem& m, const Args& a) { return flag(m.setStatusReportRequest(a[0].number != 0)); }},
      {"getSentReferences", {""}, "getSentReferences()",
       [](SmsModem& m, const Args&) { return joinedReferences(m.lastReferences()); }},
      {"StatusReportRefresh", {""}, "StatusReportRefresh()",
       [](SmsModem& m, const Args&) { return flag(m.statusReportRefresh()); }},
      {"StatusReportCount", {""}, "StatusReportCount()",
       [](SmsModem& m, const Args&) { return num(m.statusReportCount()); }},
      {"getStatusReport_Reference", {"N"}, "getStatusReport_Reference(i)",
       reportField([](const DeliveryReport& r) { return num(r.reference); })},
      {"getStatusReport_Phone", {"N"}, "getStatusReport_Phone(i)",
       reportField([](const DeliveryReport& r) { return cut(r.phone, 40); })},
      {"getStatusReport_Status", {"N"}, "getStatusReport_Status(i)",
       reportField([](const DeliveryReport& r) { return num(r.state); })},
      {"getStatusReport_TimeStampRFC", {"N"}, "getStatusReport_TimeStampRFC(i)",
       reportField([](const DeliveryReport& r) { return cut(r.timestampRfc, 35); })},
      {"SetCommand", {"S"}, "SetCommand(\"text\")",
       [](SmsModem& m, const Args& a) { return cut(m.setCommand(a[0].text), 1024); }},
      {"getManufacturer", {""}, "getManufacturer()",
       [](SmsModem& m, const Args&) { return cut(m.manufacturer(), 40); }},
      {"getModel", {""}, "getModel()", [](SmsModem& m, const Args&) { return cut(m.model(), 40); }},
      {"getRevision", {""}, "getRevision()",
       [](SmsModem& m, const Args&) { return cut(m.revision(), 40); }},
      {"getIMEI", {""}, "getIMEI()", [](SmsModem& m, const Args&) { return cut(m.imei(), 40); }},
      {"getIMSI", {""}, "getIMSI()", [](SmsModem& m, const Args&) { return cut(m.imsi(), 40); }},
      {"getNetWork", {""}, "getNetWork()",
       [](SmsModem& m, const Args&) { return cut(m.network(), 40); }},
      {"getBatteryLevel", {""}, "getBatteryLevel()",
       [](SmsModem& m, const Args&) { return num(m.batteryLevel()); }},
      {"getSignalStrength", {""}, "getSignalStrength()",
       [](SmsModem& m, const Args&) { return num(m.signalPercent()); }},
      {"getSignalStrengthDB", {""}, "getSignalStrengthDB()",
       [](SmsModem& m, const Args&) { return num(m.signalDbm()); }},
      {"getSMSC", {""}, "getSMSC()", [](SmsModem& m, const Args&) { return cut(m.smsc(), 15); }},
      {"getOwnNumber", {""}, "getOwnNumber()",
       [](SmsModem& m, const Args&) { return cut(m.ownNumber(), 15); }},
      {"killSMS", {""}, "killSMS()",
       [](SmsModem& m, const Args&) {
         m.kill();
         return std::string("1");
       }},
  };
  return entries;
}

}  // namespace

// A parse failure is reported as kBadCallText together with the parser's own reason.
std::string SmsObject::call(std::string_view callText) {
  CallParse parsed = parseCallText(callText);
  if (!parsed.call) {
    modem_.setError(ModemError::make(kBadCallText, "call text refused: " + parsed.error));
    return "ERROR";
  }
  const ParsedCall& c = *parsed.call;
  // These two readers come before the table because dispatch clears the error they report.
  if (c.name == "getErrorcode" && c.shape.empty()) return num(modem_.error().code);
  if (c.name == "getErrorDescription" && c.shape.empty())
    return cut(modem_.error().description, 254);
  for (const Entry& e : table()) {
    if (e.name != c.name) continue;
    // Clearing happens once the name is known, so a later wrong shape still replaces the old error
    // with the form text.
    modem_.clearError();
    for (std::string_view shape : e.shapes)
      if (shape == c.shape) return e.run(modem_, c.args);
    modem_.setError(ModemError::make(
        kBadCallText, "call text does not have the form " + std::string(e.form)));
    return "ERROR";
  }
  // The unknown name is cut to 60 characters before it goes into the description.
  modem_.setError(ModemError::make(kBadCallText, "unknown call " + cut(c.name, 60)));
  return "ERROR";
}

}  // namespace smsmodem
