// AT answer framing: turns the bytes a phone sends after one command into
// the command's information lines and its final result.
//
// The reader is fed bytes in whatever chunks the serial line delivers and
// answers "need more bytes", "complete answer" or "error" (an answer that
// cannot be an AT answer: a line or an answer too long to keep). Before the
// lines are kept it takes out
//   - the echo of the command (the first line equal to it, when echo is on),
//   - empty lines (answers are framed by CR LF on both sides),
//   - unsolicited result codes (RING, +CMTI:, +CREG:, ^RSSI:, "SMS Ready", ...)
//     that a phone may send at any time, even between the lines of an answer;
//     a line that starts with the command's own prefix (+CREG: for AT+CREG?)
//     is the answer and stays.
// Final results: OK, ERROR, +CME ERROR[:] n|text, +CMS ERROR[:] n|text,
// COMMAND NOT SUPPORT, NO CARRIER, BUSY, NO ANSWER, NO DIALTONE, and the
// "> " prompt of AT+CMGS (which comes without a line end).
//
// Pure, no I/O; not thread-safe (one reader per channel).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace smsmodem::at {

enum class Final {
  None,          // not complete yet
  Ok,
  Error,         // plain ERROR
  CmeError,      // +CME ERROR, code in Answer::code (-1 when none given)
  CmsError,      // +CMS ERROR
  NotSupported,  // "COMMAND NOT SUPPORT" of some vendors
  Prompt,        // "> ": the phone waits for the PDU
  Other,         // NO CARRIER, BUSY, NO ANSWER, NO DIALTONE, CONNECT
};

struct Answer {
  std::vector<std::string> lines;  // information lines, in order
  Final final = Final::None;
  int code = -1;                   // +CME/+CMS number (also read from a standard
                                   // error text); -1 when none
  std::string errorText;           // the text after "+CME ERROR:" when not a number
  std::string finalLine;           // the final line as received ("> " for the prompt)
};

// True when `line` is an unsolicited result code. `ownPrefix` ("+CREG:") is
// the prefix of the pending command's own answer lines, which are never
// unsolicited.
bool isUnsolicited(std::string_view line, std::string_view ownPrefix);

// The prefix of the answer lines of `command`: "+CPMS:" for AT+CPMS="SM",
// "^SYSINFO:" for AT^SYSINFO; empty for basic commands such as ATE0.
std::string answerPrefix(std::string_view command);

class Reader {
 public:
  enum class Status { NeedMore, Complete, Error };

  static constexpr std::size_t kMaxLine = 1 << 20;       // 1 MiB without a line end
  static constexpr std::size_t kMaxAnswer = 16u << 20;   // 16 MiB of kept lines

  // Forgets everything and waits for the answer to `command` (as sent,
  // without the CR). `expectPrompt` makes a trailing "> " a complete answer;
  // it is set on its own for AT+CMGS, AT+CMGW and AT+CMGC.
  void start(std::string_view command, bool expectPrompt = false);

  // Adds bytes. After Complete or Error further bytes are kept unread until
  // the next start().
  Status feed(std::string_view bytes);

  Status status() const { return status_; }
  const Answer& answer() const { return answer_; }
  const std::string& errorText() const { return error_; }

  // Bytes that came after the complete answer (a line the phone sent on its
  // own right after it, in the same read), handed over once.
  std::string takeRest();

  // Unsolicited lines seen since the last call, oldest first.
  std::vector<std::string> takeUnsolicited();

  // Information lines and the final line joined with CR LF: the "raw"
  // answer of SetCommand, without echo and unsolicited lines.
  std::string joined() const;

 private:
  void takeLine(std::string_view line);

  std::string command_;
  std::string ownPrefix_;
  bool expectPrompt_ = false;
  bool echoChecked_ = false;
  bool skipNext_ = false;  // second line of a two-line unsolicited code (+CMT:)
  std::string pending_;
  std::size_t kept_ = 0;
  Status status_ = Status::NeedMore;
  Answer answer_;
  std::string error_;
  std::vector<std::string> unsolicited_;
};

}  // namespace smsmodem::at
