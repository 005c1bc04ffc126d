// The SMS modem component: a GSM phone or USB modem driven with AT commands
// over a serial line. One method per call of the component's call-text
// interface (sms_object.cc maps the texts onto these methods).
//
// Every operation leaves its outcome in error(): kNoError after success, else
// the code and description of the failure (see modem_error.h). Nothing throws
// and nothing waits without a deadline: each command has a timeout (Timeouts)
// and a phone that went away turns into kNotConnected.
//
// Session. Connect() opens the configured port, settles the line (up to three
// AT), switches echo off and numeric errors on (ATE0+CMEE=1), reads the SIM
// state (AT+CPIN?, giving the PIN when allowed) and selects PDU mode
// (AT+CMGF=0; text mode only when the device refuses PDU mode). SendSMS
// connects on its own when no session is open (the command-line road sends
// without Connect()); the other phone operations need a session.
// A SetCommand that may change the session (ATZ, ATE1, AT+CMGF=1, ...) makes
// the next operation set it up again.
//
// Not thread-safe: one caller thread, as the window that owns the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "at_channel.h"
#include "component_log.h"
#include "delivery_report.h"
#include "inbox.h"
#include "modem_error.h"
#include "phonebook.h"
#include "port.h"
#include "serial_port.h"

namespace smsmodem {

struct Timeouts {
  int settleMs = 1000;     // each of the AT that wake the line
  int commandMs = 5000;    // ordinary commands
  int listingMs = 60000;   // AT+CMGL of a full memory, AT+CPBR of a range
  int promptMs = 10000;    // from AT+CMGS to "> "
  int sendMs = 60000;      // from the PDU to +CMGS: (the network's answer)
  int terminalMs = 30000;  // SetCommand other than a plain AT
  int ussdMs = 25000;      // SendUSSD from the request to the network's answer, cancelling included
};

class SmsModem {
 public:
  SmsModem();
  ~SmsModem();
  SmsModem(const SmsModem&) = delete;
  SmsModem& operator=(const SmsModem&) = delete;

  // --- set-up (values are stored; nothing talks to the phone) ---
  void initSMS(std::string a, std::string b, std::string c);
  void setLogType(int type);
  bool setLogFolder(const std::string& folder);
  long getLogSize();
  bool setLogRowTo(long rows);
  bool modemConnection(const std::string& port, int baud, const std::string& parity,
                       int dataBits, const std::string& stopBits);
  void setDisableCheckPIN(bool disable) { disableCheckPin_ = disable; }
  void setDelayAfterPIN(int ms) { delayAfterPinMs_ = ms < 0 ? 0 : ms; }
  void setSimPin(std::string pin) { pin_ = std::move(pin); }

  // --- connection ---
  bool connect();
  bool isConnected();
  void disconnect();
  void kill();  // releases the port and forgets the session

  // --- inbox ---
  bool setMessageMemory(const std::string& memory);  // "SM" or "ME"
  bool inboxRefresh(int kind);                       // 0 unread, 1 read, 2 both
  int inboxCount() const { return static_cast<int>(messages_.size()); }
  // 1-based; nullptr when out of range
  const InboxMessage* message(int i) const;
  bool inboxClear();

  // --- announcements of new messages (sms_indication.cc) ---
  // Asks the phone (AT+CNMI=? then AT+CNMI=...) to store each new message and
  // announce it with +CMTI:, or (off) to stop announcing. False when the
  // phone offers no such setting or refuses it: the caller then polls. The
  // wish is kept: a later Connect() or a session set up again after a
  // terminal command asks the phone once more.
  bool setNewMessageIndication(bool on);
  // The +CMTI: announcements received since the last call: those waiting on
  // the line now (read without waiting) and those that came during other
  // commands. 0 without a session; the port is never opened for it.
  int newMessageCount();
  // The descriptor of the open line, so that a caller can wait for an
  // announcement instead of asking now and then; -1 without a session.
  // Valid until the session ends; only for waiting, never read or written.
  int lineHandle() const { return connected_ && port_ ? port_->handle() : -1; }
  // --- delivery reports (sms_status_reports.cc) ---
  // On: every later SendSMS asks the network for a status report, and the
  // phone is asked (AT+CNMI <ds>) to store each report and announce it with
  // +CDSI:, else to pass it on with +CDS:. The wish is kept: a later
  // Connect() asks the phone again. False when the phone refuses both.
  // Saying what is in force already sends nothing.
  bool setStatusReportRequest(bool on);
  // The references the phone answered for the parts the last SendSMS sent,
  // in part order (every part after a success; none in text mode).
  const std::vector<int>& lastReferences() const { return lastReferences_; }
  // Gathers the reports that came since the last call: those passed with
  // +CDS:, those announced with +CDSI: (read with AT+CMGR) and those an
  // inbox listing met; the stored ones are deleted from the phone once read.
  bool statusReportRefresh();
  int statusReportCount() const { return static_cast<int>(reports_.size()); }
  // 1-based; nullptr when out of range
  const DeliveryReport* statusReport(int i) const;

  // --- phone book (sms_phonebook.cc) ---
  // Reads every entry of the phone book in "SM" (SIM) or "ME" (phone).
  bool phonebookRefresh(const std::string& memory);
  int phonebookCount() const { return static_cast<int>(phonebook_.size()); }
  // 1-based; nullptr when out of range
  const PhonebookEntry* phonebookEntry(int i) const;

  // --- sending and terminal ---
  std::string sendSms(const std::string& number, const std::string& text, bool flash);
  std::string setCommand(const std::string& command);

  // --- USSD (sms_ussd.cc) ---
  // Sends a USSD code ("*888#"), or the reply to an open menu ("1"), and
  // answers the network's text; "" on failure. A modem that refuses the
  // plain request gets it again as packed septets, and keeps getting it so.
  std::string sendUssd(const std::string& code);
  // Whether the network waits for a reply (its last answer was +CUSD: 1).
  bool ussdSessionOpen() const { return ussdOpen_; }
  // Ends an open session (AT+CUSD=2).
  bool cancelUssd();

  // --- phone information ("" or -1 when unknown) ---
  std::string manufacturer() { return infoLine("AT+CGMI"); }
  std::string model() { return infoLine("AT+CGMM"); }
  std::string revision() { return infoLine("AT+CGMR"); }
  std::string imei() { return infoLine("AT+CGSN"); }
  std::string imsi() { return infoLine("AT+CIMI"); }
  std::string network();
  int batteryLevel();
  int signalPercent();
  int signalDbm();
  std::string smsc();
  std::string ownNumber();

  // --- outcome ---
  const ModemError& error() const { return error_; }
  void clearError() { error_ = ModemError::none(); }
  void setError(ModemError e) {
    e.description = maskSecrets(e.description);  // a refused call text may hold a PIN
    error_ = std::move(e);
  }

  // --- for tests and benchmarks ---
  void setTimeouts(const Timeouts& t) { timeouts_ = t; }
  // Uses `port` instead of opening a device on the next Connect().
  void attachPort(std::unique_ptr<Port> port);
  long roundTrips() const { return channel_ ? channel_->roundTrips() + roundTripsBefore_ : roundTripsBefore_; }
  bool pduMode() const { return pduMode_; }

 private:
  CommandResult run(const std::string& command, int timeoutMs);
  // An SMS command: while the SIM answers "SIM busy" (+CME ERROR: 14,
  // +CMS ERROR: 314), as it does for seconds after its PIN was accepted,
  // the command is tried again with a growing pause (100 ms up to 1 s) for
  // at most the Set_DelayAfterPIN time; then the last answer stands.
  CommandResult runSms(const std::string& command, int timeoutMs);
  // The send cycle with the same retry; a busy answer after the message
  // body went out is never retried (the message might have gone).
  CommandResult submitSms(const std::string& command, const std::string& body);
  bool listPdu(int stat, std::vector<ListedPdu>* out);
  bool fail(const CommandResult& r, const std::string& command);
  bool fail(ModemError e);
  bool openPort();
  void closePort();
  bool readySim();
  bool setUpSession();
  bool ensureSession(bool connectIfNeeded);
  bool applyMemory(const std::string& memory);
  bool applyIndication();
  bool applyReportRouting();
  // Moves the unsolicited lines the channel kept into the report queues;
  // lines of other kinds stay in otherUnsolicited_.
  void intakeUnsolicited();
  void noteListedReports(const std::vector<ListedPdu>& listed);
  std::string infoLine(const std::string& command);
  int csqRssi();
  bool listTextMode(int kind, std::vector<InboxMessage>* out);
  std::string sendTextMode(const std::string& number, const std::string& text);
  void setPort(std::unique_ptr<Port> port);

  Timeouts timeouts_;
  ComponentLog log_;
  std::string init_[3];
  bool haveSettings_ = false;
  std::string portName_;
  LineSettings line_;
  bool disableCheckPin_ = false;
  int delayAfterPinMs_ = 15000;
  std::string pin_;

  std::unique_ptr<Port> port_;
  std::unique_ptr<Port> attached_;
  std::unique_ptr<Channel> channel_;
  long roundTripsBefore_ = 0;
  bool connected_ = false;
  bool dirty_ = false;
  bool pduMode_ = true;
  std::string memory_ = "SM";
  bool memoryApplied_ = false;
  std::string refreshMemory_;
  std::vector<InboxMessage> messages_;
  std::vector<int> pendingDelete_;
  std::vector<PhonebookEntry> phonebook_;
  bool announce_ = false;  // setNewMessageIndication(true) was asked for
  bool ussdOpen_ = false;
  bool ussdPacked_ = false;  // the modem wants USSD requests as packed septets
  bool requestReports_ = false;
  bool routingApplied_ = false;  // this session's AT+CNMI routes reports
  std::vector<int> lastReferences_;
  std::vector<std::string> reportPdus_;                    // passed with +CDS:, not yet gathered
  std::vector<std::pair<std::string, int>> reportSlots_;  // (memory, index) of stored reports
  std::vector<std::string> otherUnsolicited_;
  std::vector<DeliveryReport> reports_;
  unsigned concatReference_;
  ModemError error_;
};

}  // namespace smsmodem
