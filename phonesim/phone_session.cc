/*
 * Runs the AT dialogue of one virtual phone without doing any I/O. consume collects bytes into a
 * command line, or into a message body while a send prompt is open, and hands each finished line
 * to onLine. onLine applies the fault switches, splits the line into chained commands and passes
 * each to run, which checks the SIM state and dispatches to a handler. Each handler adds
 * information lines to lines_ and returns a Result. finish formats those lines and the final
 * result according to V and AT+CMEE into output_, which the event loop drains with takeOutput. A
 * snapshot of the receiving memory's used slots lets the session emit +CMTI for messages stored
 * from outside while it runs.
 */
#include "phone_session.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <set>

namespace phonesim {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kEscape = 0x1B;
// A command line longer than this sets overflow_, and at its CR the line is answered ERROR without
// running any command.
constexpr std::size_t kMaxLine = 4096;     // longer command lines are refused
constexpr std::size_t kMaxMessage = 4096;  // longer send bodies are refused

// Unsolicited lines a phone sends on its own, mixed into answers by --urc-storm.
const char* const kUrcs[] = {"RING", "+CMTI: \"SM\",1", "+CREG: 1", "^RSSI: 17", "+CLIP: \"+6281234567\",145"};

// What --garbage answers: bytes no client should take for an answer.
const char* const kGarbage[] = {"\xFF\xFE\x01#!?", "+CSQ: abc,", "%%GARBAGE%%", "0791ZZ"};

// Commands refused while the SIM is locked; SMS commands answer +CMS ERROR.
const std::set<std::string> kNeedSim = {"+CIMI", "+CNUM", "+COPS", "+CSCA", "+CPMS", "+CMGL", "+CMGR",
                                        "+CMGD", "+CMGS", "+CMGW", "+CMSS", "+CPBS", "+CPBR"};
// A subset of kNeedSim. While the SIM is locked, these commands answer +CMS ERROR and the rest
// answer +CME ERROR. Only these are held back while the SIM is busy.
const std::set<std::string> kSmsCommands = {"+CSCA", "+CPMS", "+CMGL", "+CMGR",
                                            "+CMGD", "+CMGS", "+CMGW", "+CMSS"};

// Verbose texts for AT+CMEE=2 or --cme-text. Any code not listed reads "unknown".
const char* cmeText(int code) {
  switch (code) {
    case 3: return "operation not allowed";
    case 4: return "operation not supported";
    case 10: return "SIM not inserted";
    case 11: return "SIM PIN required";
    case 12: return "SIM PUK required";
    case 13: return "SIM failure";
    case 14: return "SIM busy";
    case 16: return "incorrect password";
    case 20: return "memory full";
    case 21: return "invalid index";
    case 22: return "not found";
    case 30: return "no network service";
    default: return "unknown";
  }
}

// Same for +CMS ERROR codes. Any code not listed reads "unknown error".
const char* cmsText(int code) {
  switch (code) {
    case 302: return "operation not allowed";
    case 303: return "operation not supported";
    case 304: return "invalid PDU mode parameter";
    case 305: return "invalid text mode parameter";
    case 311: return "SIM PIN required";
    case 316: return "SIM PUK required";
    case 321: return "invalid memory index";
    case 322: return "memory full";
    case 314: return "SIM busy";
    case 330: return "SMSC address unknown";
    case 500: return "unknown error";
    default: return "unknown error";
  }
}

// The cast to unsigned char keeps toupper defined for bytes above 0x7F.
std::string upperCopy(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// With a PIN configured the SIM starts locked; without one it is ready at construction, so any
// --sim-busy-ms window starts then.
PhoneSession::PhoneSession(Options options, MessageStore store)
    : options_(std::move(options)), store_(std::move(store)) {
  if (!options_.pin.empty()) sim_ = Sim::NeedPin;
  else simReadyNow();
}

// Restarts the busy window from this moment. With simBusyMs 0 the deadline is now, and simBusy()
// is false anyway because of its > 0 check.
void PhoneSession::simReadyNow() {
  sim_ = Sim::Ready;
  simBusyUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.simBusyMs);
}

// For example, with --sim-busy-ms 3000 this is true for three seconds after simReadyNow().
bool PhoneSession::simBusy() const {
  return options_.simBusyMs > 0 && std::chrono::steady_clock::now() < simBusyUntil_;
}

std::string PhoneSession::takeOutput() {
  std::string out;
  out.swap(output_);
  return out;
}

// Stops right after the first completed command, so the event loop can delay that answer before
// the next command's bytes are read. answered_ is reset on every call.
std::size_t PhoneSession::consume(std::string_view input) {
  answered_ = false;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    // Once --hang-after or --vanish-after has fired, every byte is swallowed unanswered.
    if (silent_ || vanished_) return input.size();
    if (prompt_ != Prompt::None) {
      if (c == kCtrlZ || c == kEscape) {
        onPromptEnd(c == kCtrlZ);
        return i + 1;
      }
      if (echo_) output_ += c;
      // Growth stops one character past kMaxMessage, so an over-long body can still be told apart
      // from one exactly at the limit.
      if (promptBody_.size() <= kMaxMessage) promptBody_ += c;
      // Text mode takes several lines: each CR gets a fresh prompt.
      if (c == '\r' && prompt_ == Prompt::Text) output_ += "\r\n> ";
      continue;
    }
    if (echo_) output_ += c;
    // The buffer is swapped out before onLine, so it starts empty for the next line. overflow_ is
    // reset after the line is handled. A line that is not an AT command gets no answer, and
    // scanning continues with the next byte.
    if (c == '\r') {
      std::string line;
      line.swap(input_);
      onLine(line);
      overflow_ = false;
      // Returning here leaves any following bytes, such as a message body after +CMGS, for the
      // next consume call.
      if (answered_ || silent_ || vanished_ || prompt_ != Prompt::None) return i + 1;
      continue;
    }
    // Outside a prompt, LF, stray Ctrl-Z and ESC, and NUL are dropped, so a CR LF ending acts as a
    // single CR.
    if (c == '\n' || c == kCtrlZ || c == kEscape || c == '\0') continue;
    // Backspace and DEL edit the buffer; with echo on, the byte itself has already been echoed.
    if (c == '\b' || c == 0x7F) {
      if (!input_.empty()) input_.pop_back();
      continue;
    }
    if (input_.size() < kMaxLine) input_ += c;
    else overflow_ = true;
  }
  return input.size();
}

// Drops the half-typed command, any open send prompt, and any answer not yet taken, so nothing
// half-built goes out. The settings fields are left untouched.
void PhoneSession::hangUp() {
  input_.clear();
  overflow_ = false;
  prompt_ = Prompt::None;
  promptBody_.clear();
  promptNumber_.clear();
  hangThisSend_ = false;
  lines_.clear();
  output_.clear();
}

void PhoneSession::onLine(const std::string& raw) {
  std::string_view text = raw;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  // A modem ignores what does not start with AT.
  if (text.size() < 2 || std::toupper(static_cast<unsigned char>(text[0])) != 'A' ||
      std::toupper(static_cast<unsigned char>(text[1])) != 'T')
    return;

  // Every AT line counts, including ones later refused. For example, with --hang-after 2 the third
  // AT line makes the phone silent, and with --vanish-after 0 the very first one closes the line.
  // Vanishing is checked before hanging.
  ++commandsSeen_;
  logCommand(std::string(text));
  // What arrived since the last look is announced before this command runs,
  // as a phone announces each message when it comes; otherwise the command's
  // own changes, noted after it, would hide the arrivals.
  if (announcing() && prompt_ == Prompt::None) announceArrived();
  if (options_.vanishAfter >= 0 && commandsSeen_ > options_.vanishAfter) {
    vanished_ = true;
    return;
  }
  if (options_.hangAfter >= 0 && commandsSeen_ > options_.hangAfter) {
    silent_ = true;
    return;
  }
  // An overflowed line answers ERROR without any of its commands running.
  if (overflow_) return finish(Result{Result::Error});
  const auto commands = splitCommandLine(text.substr(2));
  if (!commands) return finish(Result{Result::Error});

  for (const Command& c : *commands) {
    // A matching --garbage pattern replaces the command's own handling: the command does not run,
    // and the chain goes on to an OK.
    if (std::any_of(options_.garbageOn.begin(), options_.garbageOn.end(),
                    [&](const std::string& p) { return matches(p, c); })) {
      for (const char* g : kGarbage) line(g);
      continue;
    }
    // --hang-on fires once per session. On +CMGS it does not cut the answer at once but is
    // recorded in hangThisSend_ for the end of the send prompt.
    const bool hang = !hangOnDone_ && !options_.hangOn.empty() && matches(options_.hangOn, c);
    if (hang) hangOnDone_ = true;
    if (hang && c.name == "+CMGS") hangThisSend_ = true;
    const std::size_t before = lines_.size();
    const Result r = run(c);
    // For example, with two lines from earlier commands and three from this one, keep is 1, so
    // three lines go out. If this command gave one line, keep is 0 and only half of that line's
    // characters go out. No final result is added.
    if (hang && r.kind != Result::Prompt) {
      // Half the answer, then nothing: the phone stopped in mid-command.
      std::string partial;
      const std::size_t mine = lines_.size() - before;
      const std::size_t keep = mine / 2;
      for (std::size_t k = 0; k < before + keep; ++k) partial += "\r\n" + lines_[k];
      if (keep == 0 && mine > 0) partial += "\r\n" + lines_[before].substr(0, lines_[before].size() / 2);
      output_ += partial;
      lines_.clear();
      answered_ = true;
      return;
    }
    // Pending lines are flushed and the prompt opens. Commands chained after the prompting one are
    // not run.
    if (r.kind == Result::Prompt) {
      for (std::size_t k = 0; k < lines_.size(); ++k) output_ += "\r\n" + lines_[k] + "\r\n";
      lines_.clear();
      output_ += "\r\n> ";
      answered_ = true;
      return;
    }
    // The first result that is not OK ends the chain and becomes the final result. Lines from
    // earlier commands still go out with it.
    if (r.kind != Result::Ok) return finish(r);
  }
  finish(ok());
}

// Each entry is seconds and milliseconds since the epoch followed by the line; for example 1234 ms
// prints "1.234". Everything after +CPIN= is masked, including any commands chained after it. The
// file is reopened in append mode for every line.
void PhoneSession::logCommand(const std::string& line) const {
  if (options_.logFile.empty()) return;
  // A PIN given to the SIM is a secret: the log shows that one was given, not which.
  std::string shown = line;
  const std::string upper = upperCopy(line);
  const auto pin = upper.find("+CPIN=");
  if (pin != std::string::npos) shown = line.substr(0, pin + 6) + "****";
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::ofstream out(options_.logFile, std::ios::app);
  out << ms / 1000 << '.' << std::setw(3) << std::setfill('0') << ms % 1000 << ' ' << shown << '\n';
}

// The pattern is upper-cased and may carry an AT prefix, so "at+csq" compares as "+CSQ". A bare
// "AT" keeps its letters, because the prefix is stripped only when something follows it.
bool PhoneSession::matches(const std::string& pattern, const Command& c) const {
  if (pattern == "*") return true;
  std::string p = upperCopy(pattern);
  if (p.rfind("AT", 0) == 0 && p.size() > 2) p = p.substr(2);
  return p == c.name;
}

void PhoneSession::line(std::string text) { lines_.push_back(std::move(text)); }

std::string PhoneSession::resultText(const Result& r) const {
  // With V0 the result is a digit: "0" for OK and "4" for every other result, whatever its code.
  if (!verbose_) return r.kind == Result::Ok ? "0" : "4";
  switch (r.kind) {
    case Result::Ok: return "OK";
    case Result::Cme:
      // --cme-text: a phone that answers errors as text whatever AT+CMEE asks.
      if (options_.cmeText) return std::string("+CME ERROR: ") + cmeText(r.code);
      if (cmee_ == 0) return "ERROR";
      return "+CME ERROR: " + (cmee_ == 2 ? std::string(cmeText(r.code)) : std::to_string(r.code));
    case Result::Cms:
      return "+CMS ERROR: " + (cmee_ == 2 || options_.cmeText ? std::string(cmsText(r.code))
                                                              : std::to_string(r.code));
    default: return "ERROR";
  }
}

// In verbose mode the first line gets a leading CR LF, each line ends with CR LF, and the result
// is wrapped in CR LF. For example: "\r\n+CSQ: 20,99\r\n\r\nOK\r\n". With V0 the lines end with CR
// LF and the result only with CR. --urc-storm puts one unsolicited line before each line and
// before the result, cycling through kUrcs.
void PhoneSession::finish(const Result& r) {
  std::string out;
  const auto urc = [&] {
    if (options_.urcStorm) out += std::string("\r\n") + kUrcs[urc_++ % std::size(kUrcs)] + "\r\n";
  };
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    urc();
    if (verbose_) out += (k == 0 ? "\r\n" : "") + lines_[k] + "\r\n";
    else out += lines_[k] + "\r\n";
  }
  urc();
  if (verbose_) out += "\r\n" + resultText(r) + "\r\n";
  else out += resultText(r) + "\r";
  lines_.clear();
  output_ += out;
  // Text queued for after the final result, such as a network +CUSD:, goes out right after it and
  // is then cleared.
  output_ += afterFinal_;
  afterFinal_.clear();
  answered_ = true;
  // What this command stored or deleted is no news to announce.
  if (cnmiMt_ > 0) noteStoredMessages();
}

// The third memory setting is the receiving memory; its used flags become the baseline for the
// next look.
void PhoneSession::noteStoredMessages() {
  knownMemory_ = memories_[2];
  knownSlots_.clear();
  for (const auto& s : store_.load(knownMemory_)) knownSlots_.push_back(s.used());
}

// Waits while a send prompt is open or a command is half typed, so that +CMTI never lands inside
// either.
void PhoneSession::announceNewMessages() {
  if (!announcing() || prompt_ != Prompt::None || !input_.empty()) return;
  announceArrived();
}

void PhoneSession::announceArrived() {
  // If the receiving memory changed since the last look, the new memory is only recorded as the
  // baseline and nothing is announced.
  if (knownMemory_ != memories_[2]) return noteStoredMessages();
  const auto slots = store_.load(knownMemory_);
  // Each slot used now but not at the last look is announced with its 1-based index. For example,
  // known [1,0,1] and now [1,1,1,1] announce indices 2 and 4.
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const bool known = k < knownSlots_.size() && knownSlots_[k];
    if (slots[k].used() && !known) {
      output_ += verbose_ ? "\r\n" : "";
      output_ += "+CMTI: \"" + knownMemory_ + "\"," + std::to_string(k + 1) + "\r\n";
    }
  }
  knownSlots_.assign(slots.size(), false);
  for (std::size_t k = 0; k < slots.size(); ++k) knownSlots_[k] = slots[k].used();
}

// The order of checks is SIM lock, then SIM busy, then dispatch by name. Any name not matched
// falls through to settings.
PhoneSession::Result PhoneSession::run(const Command& c) {
  const std::string& n = c.name;
  if (!simReady() && kNeedSim.count(n)) {
    const bool puk = sim_ == Sim::NeedPuk;
    // A locked SMS command answers +CMS ERROR 311, or 316 when the PUK is needed; any other
    // command answers +CME ERROR 11 or 12.
    return kSmsCommands.count(n) ? cms(puk ? 316 : 311) : cme(puk ? 12 : 11);
  }
  // A SIM just unlocked reads its phone book and messages first: AT+CPIN?
  // says READY, but SMS commands are refused as busy for a while.
  // (With --cme-text as "+CME ERROR: SIM busy", as some phones answer even SMS commands.)
  if (kSmsCommands.count(n) && c.form != Form::Test && simBusy())
    return options_.cmeText ? cme(14) : cms(314);
  // Basic commands are names of at most two characters that do not start with '+'.
  if (n.size() <= 2 && (n[0] != '+')) return basic(c);
  if (n == "+CGMI" || n == "+GMI" || n == "+CGMM" || n == "+GMM" || n == "+CGMR" || n == "+GMR" ||
      n == "+CGSN" || n == "+GSN" || n == "+CIMI" || n == "+CNUM")
    return identity(c);
  if (n == "+CSQ" || n == "+CBC" || n == "+CREG" || n == "+CGREG" || n == "+CGATT" || n == "+COPS" ||
      n == "+CFUN")
    return network(c);
  if (n == "+CPIN") return pin(c);
  if (n == "+CMGF") return messageFormat(c);
  if (n == "+CPMS") return storage(c);
  if (n == "+CMGL") return list(c);
  if (n == "+CMGR") return read(c);
  if (n == "+CMGD") return remove(c);
  if (n == "+CMGS") return send(c);
  if (n == "+CMGW") return write(c);
  if (n == "+CMSS") return sendStored(c);
  if (n == "+CSCA") return serviceCentre(c);
  if (n == "+CPBS" || n == "+CPBR") return phonebook(c);
  if (n == "+CUSD") return ussd(c);
  return settings(c);
}

}  // namespace phonesim
