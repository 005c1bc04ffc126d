/*
 * Channel runs AT commands over a serial port. command and submit first drain stray input, start
 * the reader for the command, write it with a carriage return and wait until the reader sees a
 * final answer; submit makes two round trips, the command up to the prompt and then the body.
 * Between commands, readWaiting collects unsolicited lines into a bounded list that
 * takeUnsolicited hands out and empties. awaitLine waits for a line with a given prefix, joining
 * following lines until its quotes balance. command and submit report each round trip to observer
 * when it is set.
 */
#include "at_channel.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "text/ascii.h"

namespace smsmodem {
namespace {

using Clock = std::chrono::steady_clock;

// Limit for every port write, separate from the answer timeouts the callers pass.
constexpr int kWriteTimeoutMs = 3000;

// Milliseconds until the deadline, zero or negative once it has passed; callers treat that as a
// timeout.
int msLeft(Clock::time_point deadline) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

}  // namespace

void Channel::keepUnsolicited(std::string line) {
  // Holds at most kMaxUnsolicited lines, dropping the oldest when full.
  if (unsolicited_.size() >= kMaxUnsolicited) unsolicited_.erase(unsolicited_.begin());
  unsolicited_.push_back(std::move(line));
}

void Channel::readWaiting(int settleMs) {
  char buf[4096];
  bool waited = false;
  // Bounded: a phone that streams without pause cannot keep us here.
  for (int i = 0; i < 64; ++i) {
    // A line the phone is still writing is waited for once, briefly, so that
    // a +CMTI: is not cut in two (and lost) by the next command.
    const bool halfLine = !waited && !idle_.empty();
    waited = waited || halfLine;
    IoResult r = port_.read(buf, sizeof buf, halfLine ? settleMs : 0);
    if (!r.ok() || r.bytes == 0) break;
    // Once the pending text reaches kMaxLine bytes, new input is read but discarded until complete
    // lines are taken out.
    if (idle_.size() < at::Reader::kMaxLine) idle_.append(buf, r.bytes);
    std::size_t pos = 0;
    for (std::size_t end; (end = idle_.find_first_of("\r\n", pos)) != std::string::npos; pos = end + 1) {
      const std::string_view line = text::trim(std::string_view(idle_).substr(pos, end - pos), text::kBlankAndTab);
      if (line.empty()) continue;
      // The line after +CMT:, +CDS: or +CBM: is its body, kept whatever it holds.
      if (idleSecondLine_) {
        idleSecondLine_ = false;
        keepUnsolicited(std::string(line));
      } else if (at::isUnsolicited(line, "")) {
        idleSecondLine_ = line.starts_with("+CMT:") || line.starts_with("+CDS:") || line.starts_with("+CBM:");
        keepUnsolicited(std::string(line));
      }  // anything else is a late answer: dropped
    }
    // Removes only the complete lines, leaving a partial one for the next read.
    idle_.erase(0, pos);
  }
}

// Runs before each command, so lines read afterwards can belong only to that command.
void Channel::drain() {
  readWaiting(30);
  idle_.clear();  // what is left is no whole line; the next answer starts afresh
  idleSecondLine_ = false;
}

void Channel::pollUnsolicited() { readWaiting(30); }

std::vector<std::string> Channel::takeUnsolicited() {
  std::vector<std::string> out;
  out.swap(unsolicited_);
  return out;
}

CommandResult Channel::awaitAnswer(int timeoutMs) {
  CommandResult result;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  for (;;) {
    const int left = msLeft(deadline);
    if (left <= 0) {
      result.kind = CommandResult::Timeout;
      break;
    }
    IoResult r = port_.read(buf, sizeof buf, left);
    if (r.kind == IoResult::Closed) {
      result.kind = CommandResult::Closed;
      result.reason = r.reason;
      break;
    }
    // A read timeout only loops, and the deadline check above ends the wait.
    if (r.kind == IoResult::Timeout || r.bytes == 0) continue;
    const auto status = reader_.feed(std::string_view(buf, r.bytes));
    if (status == at::Reader::Status::Complete) break;
    if (status == at::Reader::Status::Error) {
      result.kind = CommandResult::Garbled;
      result.reason = reader_.errorText();
      break;
    }
  }
  // Taken even on timeout or garbling, so the caller sees any partial answer.
  result.answer = reader_.answer();
  result.raw = reader_.joined();
  for (std::string& line : reader_.takeUnsolicited()) keepUnsolicited(std::move(line));
  return result;
}

CommandResult Channel::awaitLine(std::string_view prefix, int timeoutMs) {
  CommandResult result;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Starts with the bytes the reader received after its final answer, so a line that came with the
  // answer is not lost.
  std::string bytes = reader_.takeRest();
  std::string line, gathered;
  bool gathering = false;
  bool afterCr = false;
  const auto quotesClosed = [](const std::string& s) {
    return std::count(s.begin(), s.end(), '"') % 2 == 0;
  };
  const auto startsWith = [&](const std::string& l) {
    std::size_t i = 0;
    while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
    if (l.size() - i < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(l[i + k])) != std::toupper(static_cast<unsigned char>(prefix[k])))
        return false;
    return true;
  };
  char buf[4096];
  for (;;) {
    for (char c : bytes) {
      // A lone CR or lone LF also ends a line, so CR CR yields an empty line between them.
      if (c == '\n' && afterCr) {  // CR LF is one line end
        afterCr = false;
        continue;
      }
      afterCr = c == '\r';
      if (c != '\r' && c != '\n') {
        if (line.size() < at::Reader::kMaxLine) line += c;
        continue;
      }
      // Matching ignores leading blanks and letter case. A line with an odd number of quotes keeps
      // gathering: "+X: "a" then "b"" gives "+X: "a\nb"", two quotes, and returns.
      if (!gathering && startsWith(line)) {
        gathering = true;
        gathered = line;
      } else if (gathering) {
        gathered += "\n" + line;
      } else if (at::isUnsolicited(text::trim(line, text::kBlankAndTab), "")) {
        keepUnsolicited(std::string(text::trim(line, text::kBlankAndTab)));  // a +CMTI: while waiting is news too
      }
      line.clear();
      if (gathering && quotesClosed(gathered)) {
        result.raw = gathered;
        return result;
      }
    }
    bytes.clear();
    const int left = msLeft(deadline);
    if (left <= 0) {
      result.kind = CommandResult::Timeout;
      // On timeout, whatever was gathered so far is returned with it.
      result.raw = gathered;
      return result;
    }
    IoResult r = port_.read(buf, sizeof buf, left);
    if (r.kind == IoResult::Closed) {
      result.kind = CommandResult::Closed;
      result.reason = r.reason;
      return result;
    }
    // A failed or empty read leaves bytes empty, so the loop just checks the deadline again.
    if (r.ok() && r.bytes > 0) bytes.assign(buf, r.bytes);
  }
}

CommandResult Channel::command(std::string_view command, int timeoutMs) {
  drain();
  reader_.start(command);
  ++roundTrips_;
  std::string line(command);
  line += '\r';
  IoResult w = port_.write(line, kWriteTimeoutMs);
  CommandResult result;
  if (!w.ok()) {
    result.kind = w.kind == IoResult::Closed ? CommandResult::Closed : CommandResult::Timeout;
    result.reason = w.reason;
  } else {
    result = awaitAnswer(timeoutMs);
  }
  if (observer) observer(command, result);
  return result;
}

CommandResult Channel::submit(std::string_view command, std::string_view body,
                              int promptTimeoutMs, int finalTimeoutMs) {
  drain();
  reader_.start(command, /*expectPrompt=*/true);
  ++roundTrips_;
  std::string line(command);
  line += '\r';
  CommandResult result;
  IoResult w = port_.write(line, kWriteTimeoutMs);
  if (!w.ok()) {
    result.kind = w.kind == IoResult::Closed ? CommandResult::Closed : CommandResult::Timeout;
    result.reason = w.reason;
    if (observer) observer(command, result);
    return result;
  }
  result = awaitAnswer(promptTimeoutMs);
  // On a prompt timeout, ESC is sent to cancel pending text entry, so the phone does not take the
  // next command as message body.
  if (result.kind == CommandResult::Timeout) (void)port_.write("\x1b", kWriteTimeoutMs);
  if (observer) observer(command, result);
  // Only a Prompt final answer goes on to the body; any other result is returned as it is.
  if (!result.answered() || result.answer.final != at::Final::Prompt) return result;

  // The answer after the body has the command's own prefix (+CMGS:).
  reader_.start(command);
  ++roundTrips_;
  std::string pdu(body);
  // Ctrl-Z (0x1A) ends the body for the phone.
  pdu += '\x1a';
  w = port_.write(pdu, kWriteTimeoutMs);
  if (!w.ok()) {
    result = CommandResult{};
    result.kind = w.kind == IoResult::Closed ? CommandResult::Closed : CommandResult::Timeout;
    result.reason = w.reason;
  } else {
    // The phone sees no echo to strip here: the body is not the command.
    result = awaitAnswer(finalTimeoutMs);
    // Set even when the final answer times out, so callers know the body reached the port and may
    // have been sent.
    result.bodySent = true;
  }
  if (observer) observer(body, result);
  return result;
}

}  // namespace smsmodem
