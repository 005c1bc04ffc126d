// The AT dialogue of the virtual phone: one session per pseudo-terminal.
//
// Command cycle: bytes are echoed (when echo is on) and buffered until CR;
// the line is split into its chained commands, which run in order until
// one fails; the information lines of all of them and one final result
// (OK, ERROR, +CME ERROR, +CMS ERROR) make the answer. AT+CMGS answers
// "\r\n> " instead and the session waits for the message and Ctrl-Z (send)
// or ESC (cancel), however long that takes.
//
// The session does no I/O: the event loop hands it input and writes what it
// produces, so the whole dialogue is testable without a terminal.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "message_store.h"
#include "options.h"
#include "pdu_codec.h"

namespace phonesim {

class PhoneSession {
 public:
  PhoneSession(Options options, MessageStore store);

  // Consumes input up to and including the byte that completes one command
  // (its CR, or the Ctrl-Z/ESC closing a send), or all of it. Returns the
  // number of bytes consumed.
  std::size_t consume(std::string_view input);

  // Output produced so far (echo and answers), emptied by the call.
  std::string takeOutput();

  // Whether the last consume() completed a command (its answer is in the
  // output): the event loop delays answers, not echo.
  bool answered() const { return answered_; }

  // Set by --vanish-after: the line must be closed now.
  bool vanished() const { return vanished_; }

  // The client closed the line (DTR dropped): the command being typed and a
  // message being typed at a send prompt are dropped, as with AT&D2. The
  // settings (echo, formats, memories, PIN state) stay.
  void hangUp();

  // Whether the phone announces new messages (AT+CNMI with <mt> 1 or more),
  // so that the event loop should call announceNewMessages() now and then.
  bool announcing() const { return cnmiMt_ > 0 && !silent_ && !vanished_; }

  // Between commands: "+CMTI: <mem>,<index>" for each message that appeared
  // in the receiving memory since the last look (stored by "deliver" while
  // the phone runs), as a phone announces a message from the network.
  void announceNewMessages();

  // --send-delay-ms: the time the network takes for the messages the last
  // answer accepted, owed before that answer goes out; taken once.
  int takeNetworkDelayMs();

  // --status-reports (status_reports.cc): when the next report is due, if
  // one waits.
  std::optional<std::chrono::steady_clock::time_point> nextReportDue() const;
  // Between commands: each report due by `now`, as AT+CNMI's <ds> says:
  // 1 "+CDS: <length>" and its PDU line; 2 stored in the receiving memory
  // and announced with "+CDSI: <mem>,<index>"; 0 stored without a word.
  void releaseDueReports(std::chrono::steady_clock::time_point now);

 private:
  enum class Sim { Ready, NeedPin, NeedPuk };
  enum class Prompt { None, Pdu, Text };

  // Final results.
  struct Result {
    enum Kind { Ok, Error, Cme, Cms, Prompt, Silent } kind = Ok;
    int code = 0;
  };
  static Result ok() { return {}; }
  static Result cme(int code) { return {Result::Cme, code}; }
  static Result cms(int code) { return {Result::Cms, code}; }

  void onLine(const std::string& line);
  void noteStoredMessages();
  void announceArrived();  // +CMTI: for each slot filled since the last look
  void logCommand(const std::string& line) const;
  void onPromptEnd(bool send);
  Result run(const Command& c);
  void finish(const Result& r);
  void line(std::string text);  // one information line of the answer
  std::string resultText(const Result& r) const;
  bool matches(const std::string& pattern, const Command& c) const;

  // Handlers (status_commands.cc).
  Result basic(const Command& c);
  Result identity(const Command& c);
  Result settings(const Command& c);
  Result network(const Command& c);
  Result pin(const Command& c);
  Result unsupported() const { return Result{Result::Cme, 4}; }

  // Handlers (sms_commands.cc).
  Result messageFormat(const Command& c);
  Result storage(const Command& c);
  Result list(const Command& c);
  Result read(const Command& c);
  Result remove(const Command& c);
  Result send(const Command& c);
  Result serviceCentre(const Command& c);
  Result write(const Command& c);
  Result sendStored(const Command& c);
  Result prompt(const Command& c, bool storing);
  Result typedPdus(const std::string& body, bool textMessage, bool storing, std::vector<std::string>& pdus);
  Result sendFinished(const std::string& body, bool textMessage);
  Result writeFinished(const std::string& body, bool textMessage);
  void listEntry(int index, const Slot& slot);
  std::string memoryOf(int which) const;
  int capacity(const std::string& memory) const;
  bool simReady() const { return sim_ == Sim::Ready; }
  // The SIM became ready: with --sim-busy-ms its SMS service is still busy.
  void simReadyNow();
  bool simBusy() const;
  // A submit accepted with reference `reference`: its report is queued when
  // the submit asks for one and --status-reports is on.
  void acceptedSubmit(const std::string& submitHex, int reference);

  // Handler (phonebook_commands.cc): +CPBS, +CPBR.
  Result phonebook(const Command& c);

  // Handler (ussd_commands.cc): +CUSD.
  Result ussd(const Command& c);

  Options options_;
  MessageStore store_;

  // Line state.
  std::string input_;
  bool overflow_ = false;
  std::string output_;
  std::vector<std::string> lines_;  // information lines of the answer being built
  bool answered_ = false;
  bool vanished_ = false;
  int commandsSeen_ = 0;
  bool hangOnDone_ = false;
  bool silent_ = false;  // --hang-after reached
  std::size_t urc_ = 0;

  // Settings (ATZ / AT&F restore them).
  bool echo_ = true;
  bool verbose_ = true;  // V1
  int cmee_ = 0;
  bool textMode_ = false;
  bool showHeader_ = false;  // +CSDH
  std::string charset_ = "IRA";
  std::string memories_[3] = {"SM", "SM", "SM"};
  int creg_ = 0, cgreg_ = 0;
  int cnmiMode_ = 0, cnmiMt_ = 0, cnmiDs_ = 0;
  std::string knownMemory_;     // receiving memory of the last look
  std::vector<bool> knownSlots_;  // its used slots then
  int copsFormat_ = 0;
  std::string serviceCentre_;
  std::string phonebookMemory_ = "SM";
  int cusdMode_ = 0;
  std::string ussdPath_;     // requests of the open USSD session, joined by ">"; empty: none
  std::string afterFinal_;   // sent right after the final result (the network's +CUSD:)

  // SIM.
  Sim sim_ = Sim::Ready;
  int pinAttempts_ = 3;
  std::chrono::steady_clock::time_point simBusyUntil_{};

  // Sending.
  Prompt prompt_ = Prompt::None;
  std::string promptBody_;
  int promptLength_ = 0;
  std::string promptNumber_;
  bool promptStores_ = false;  // AT+CMGW: the message goes to memory, not out
  int promptStat_ = 2;
  bool hangThisSend_ = false;
  int messageReference_ = 0;
  bool badPduDeleted_ = false;
  int networkDelayMs_ = 0;

  // Status reports waiting for their time.
  struct PendingReport {
    std::chrono::steady_clock::time_point due;
    std::string recipient;
    int reference = 0;
    pdu::Timestamp taken;  // when the centre took the message
  };
  std::deque<PendingReport> reports_;
  int reportsMade_ = 0;
};

}  // namespace phonesim
