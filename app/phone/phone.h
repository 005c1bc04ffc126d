// Phone: the SMS modem component as typed calls. Every call the program
// makes to the component goes through here (or, for the Terminal's typed AT
// commands, through the raw call), so the call texts, their quoting and the
// reading of numeric answers exist once.
//
// A Phone is a view over an automation object it does not own: the real
// component (automation::create("SMS_Project.SMS")), the recording double of
// the tests, or nothing. Without an object every call answers "" (numbers
// 0), as a component that is not there. Copying a Phone copies the view.
//
// Numbers in answers are read by answerNumber. The component's own error of
// the last call is read by lastError() when the caller wants it; no call
// reads it by itself, so each routine's sequence of calls stays what it was.
//
// Single thread: the caller's. Qt-free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "phone/call_texts.h"

namespace automation {
class Object;
}

namespace tirva {

// A number in an answer: blanks around it ignored, an optional minus sign
// and the decimal digits that follow; 0 when it does not start with one
// ("", "ERROR"). The component answers its numbers in decimal.
std::int64_t answerNumber(std::string_view answer);

// An answer that is a number, and its text for the log.
struct NumericAnswer {
  std::string text;
  std::int64_t value = 0;
};

// The component's error of the last call (getErrorcode, getErrorDescription).
struct PhoneError {
  std::int32_t code = 0;
  std::string description;
  // The port could not be opened because another program holds it ("port
  // busy: another program (process 1234) holds it").
  bool portBusy() const;
};

// What SendSMS came to: the component answers the message reference, or
// "ERROR" when the phone refused; "" when there is no component.
struct SendResult {
  std::string answer;
  // The reference as it is filed: the answer cut to `chars` characters
  // (never inside one) and trimmed.
  std::string reference(std::size_t chars) const;
  // The phone refused ("ERROR", blanks around it ignored).
  bool refused() const;
};

// The phone's identity and state as ReadPhoneInfo reads them, in that order.
struct PhoneIdentity {
  std::string manufacturer, model, revision, imei, imsi, network;
  std::int32_t battery = 0, signal = 0, signalDb = 0;  // -1: not available
  std::string smsc, ownNumber;
};

class Phone {
 public:
  explicit Phone(automation::Object* object = nullptr) : object_(object) {}

  bool present() const { return object_ != nullptr; }
  automation::Object* object() const { return object_; }

  // The raw call: one call text as it is given (the Terminal, tirva-call).
  std::string call(std::string_view callText) const;

  // Setting up the component.
  void initSms() const;                               // initSMS("a","b","c")
  void setLogType(int type) const;                    // setLogType(n)
  void setLogFolder(std::string_view folder) const;   // setLogFolder("folder")
  std::int64_t logSize() const;                       // GetLogSize()
  bool setLogRowTo(int rows) const;                   // SetLogRowTo(n); false when it failed
  void modemConnection(const PortSettings& port) const;
  void modemConnection() const;                       // with configuredPort()
  void setDelayAfterPin(int milliseconds) const;      // Set_DelayAfterPIN(n)
  void setDisableCheckPin(bool disable) const;        // Set_DisableCheckPIN(1|0)
  void setSimPin(std::string_view pin) const;         // Set_SIMPIN("pin")
  void kill() const;                                  // killSMS()

  // The connection. connect() and isConnected() answer 1 when connected.
  std::int64_t connect() const;                       // Connect()
  std::int64_t isConnected() const;                   // isConnected()
  void disconnect() const;                            // Disconnect()
  // One AT command as typed, through SetCommand("..."): the idle probe.
  std::string setCommand(std::string_view command) const;

  PhoneError lastError() const;                       // getErrorcode(), getErrorDescription()
  std::int64_t errorCode() const;                     // getErrorcode() only
  std::string errorDescription() const;               // getErrorDescription() only

  // The message memory the inbox calls read: "SM", "ME" (or "SMME").
  void setMessageMemory(std::string_view memory) const;

  // The inbox: InboxRefresh(kind) reads the phone's list into the
  // component (0 when it failed); then messages 1..InboxCount().
  NumericAnswer inboxRefresh(int kind) const;
  std::int64_t inboxCount() const;
  std::string smsTimeStampRfc(int i) const;           // getSMS_TimeStampRFC(i)
  std::string smsPhone(int i) const;                  // getSMS_Phone(i)
  std::string smsText(int i) const;                   // getSMS_Text(i)
  std::string smsSmsc(int i) const;                   // getSMS_SMSC(i)
  NumericAnswer inboxClear() const;                   // InboxClear(); 0 when it failed

  // The phone book of one memory ("SM", "ME"): refreshed (answer "0" when
  // it failed), then entries 1..phonebookCount().
  NumericAnswer phonebookRefresh(std::string_view memory) const;
  std::int64_t phonebookCount() const;
  std::string phonebookName(long i) const;
  std::string phonebookNumber(long i) const;

  // Receiving on its own: asks the phone to announce each new SMS, or to
  // stop (setNewMessageIndication(1|0); false when it offers no such
  // setting), and the announcements received since the last look
  // (getNewMessageCount()).
  bool setNewMessageIndication(bool on) const;
  std::int64_t newMessageCount() const;
  // The descriptor of the line to wait on for an announcement between
  // calls (getLineHandle()); -1 when none. Only for waiting.
  int lineHandle() const;

  // One SMS to one number (both trimmed), as a flash SMS or not.
  SendResult sendSms(std::string_view number, std::string_view text, bool flash) const;

  PhoneIdentity identity() const;

  // USSD ("Cek Pulsa"): the network's answer to a code or a menu reply, ""
  // when none came (lastError() says why); the session stays open while
  // the network waits for a reply; cancelUssd() ends it (AT+CUSD=2).
  std::string sendUssd(std::string_view request) const;  // SendUSSD("request")
  bool ussdSessionOpen() const;                           // getUSSDSessionOpen()
  void cancelUssd() const;                                // CancelUSSD()
  // Delivery reports (delivery_reports.h): asking for them, the references
  // of the parts the last sendSms sent ("12,13,14"), and the reports that
  // came, refreshed (0 when it failed) then 1..statusReportCount(); a
  // report's status is 0 delivered, 1 still pending, 2 failed.
  void setStatusReportRequest(bool on) const;         // setStatusReportRequest(1|0)
  std::string sentReferences() const;                 // getSentReferences()
  NumericAnswer statusReportRefresh() const;          // StatusReportRefresh()
  std::int64_t statusReportCount() const;             // StatusReportCount()
  std::int64_t statusReportReference(int i) const;    // getStatusReport_Reference(i)
  std::string statusReportPhone(int i) const;         // getStatusReport_Phone(i)
  std::int64_t statusReportStatus(int i) const;       // getStatusReport_Status(i)
  std::string statusReportTimeStampRfc(int i) const;  // getStatusReport_TimeStampRFC(i)

 private:
  NumericAnswer numeric(const std::string& callText) const;

  automation::Object* object_;
};

}  // namespace tirva
