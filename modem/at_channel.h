// The AT command cycle over a Port.
//
// Design note. One command at a time; every wait has a deadline, so no call
// can hang on a silent phone.
//
//   idle --command()--> sent --final result--> idle
//                        |  \--deadline-----> idle (Timeout)
//                        \--device gone-----> idle (Closed)
//
//   idle --submit()--> sent --"> "--> waiting for the PDU --body+Ctrl-Z-->
//        PDU sent --final result (+CMGS: mr, OK / +CMS ERROR)--> idle
//   When the prompt does not come in time the cycle sends ESC, which makes a
//   phone that is still waiting for the body drop the command.
//
// Before each command the channel reads what is already waiting on the line
// and drops it (late answers to a command that timed out), so one answer is
// never taken for the next command's; the unsolicited codes in it (+CMTI:
// of a message that arrived, ...) are kept for the caller, as are those that
// come between the lines of an answer (takeUnsolicited).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "at_reader.h"
#include "port.h"

namespace smsmodem {

struct [[nodiscard]] CommandResult {
  enum Kind { Answered, Timeout, Closed, Garbled } kind = Answered;
  at::Answer answer;   // meaningful when Answered (partial lines otherwise)
  std::string reason;  // for Closed and Garbled
  std::string raw;     // information lines and final line joined with CR LF
  bool bodySent = false;  // submit(): the body went out after the prompt

  bool answered() const { return kind == Answered; }
  bool ok() const { return kind == Answered && answer.final == at::Final::Ok; }
};

class Channel {
 public:
  explicit Channel(Port& port) : port_(port) {}

  // Sends `command` + CR and reads its answer until a final result or the
  // deadline.
  CommandResult command(std::string_view command, int timeoutMs);

  // The AT+CMGS cycle: `command` ("AT+CMGS=23"), then after the prompt
  // `body` + Ctrl-Z. The result is the final answer after the body, or the
  // answer that came instead of the prompt.
  CommandResult submit(std::string_view command, std::string_view body, int promptTimeoutMs,
                       int finalTimeoutMs);

  // After a command's answer: waits for a line starting with `prefix` that
  // the phone sends on its own later (the network's +CUSD: after OK), with
  // the lines that continue its quoted text. Answered with the lines joined
  // by "\n" in `raw`, else Timeout or Closed. Other lines are dropped.
  CommandResult awaitLine(std::string_view prefix, int timeoutMs);
  // Reads what the phone sent on its own since the last command, without
  // waiting (a line that is half-way on the wire is waited for briefly), and
  // keeps its unsolicited codes.
  void pollUnsolicited();
  // The unsolicited codes kept since the last call, oldest first; at most
  // the newest kMaxUnsolicited, so a phone that floods them cannot grow memory.
  std::vector<std::string> takeUnsolicited();
  static constexpr std::size_t kMaxUnsolicited = 256;

  // Commands sent (the body of a submit counts as its own round trip).
  long roundTrips() const { return roundTrips_; }

  // Called after every exchange with the text sent and what came back
  // (for the component's log).
  std::function<void(std::string_view sent, const CommandResult&)> observer;

 private:
  void drain();
  void readWaiting(int settleMs);
  void keepUnsolicited(std::string line);
  CommandResult awaitAnswer(int timeoutMs);

  Port& port_;
  at::Reader reader_;
  long roundTrips_ = 0;
  std::string idle_;                     // bytes read between commands, not yet a whole line
  bool idleSecondLine_ = false;          // the next idle line belongs to a +CMT: (its PDU)
  std::vector<std::string> unsolicited_;
};

}  // namespace smsmodem
