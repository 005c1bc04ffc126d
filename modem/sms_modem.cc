/*
 * Drives a GSM phone over a serial line with AT commands. The set-up methods only store values.
 * connect() opens the port, wakes the line, turns echo off and numeric errors on, readies the SIM
 * and picks PDU or text mode; later operations reach the phone through ensureSession. Every
 * command goes through run, which turns a vanished device into a closed port, and runSms and
 * submitSms add a retry while the SIM reports busy. Failures go through the two fail overloads,
 * which mask secrets, log an event, store the error and return false. dirty_ marks a session that
 * a terminal command may have changed, so that it is set up again.
 */
#include "sms_modem.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <thread>

#include "port_names.h"
#include "text/ascii.h"

namespace smsmodem {
namespace {

using Clock = std::chrono::steady_clock;



// The SIM state of an AT+CPIN? answer ("READY", "SIM PIN", ...), "" if none.
std::string simState(const at::Answer& a) {
  // Upper-casing makes the prefix test case-insensitive, and rfind(...,0)==0 is a starts-with
  // test. substr(6) skips the six characters of "+CPIN:", so "+CPIN: sim pin" yields "SIM PIN".
  // The first matching line wins.
  for (const std::string& l : a.lines) {
    if (text::upper(l).rfind("+CPIN:", 0) == 0) return text::upper(text::trimmed(std::string_view(l).substr(6)));
  }
  // With no +CPIN: line the result is empty, which readySim reads as READY when the answer was OK.
  return {};
}

// Commands after which the session is known to be as the component left it.
bool leavesSessionAlone(const std::string& command) {
  // The test works on trimmed, upper-cased text, so " at+csq " matches "AT+CSQ". A false result
  // makes setCommand mark the session dirty.
  const std::string c = text::upper(text::trimmed(command));
  // This test must come before c.back() below, which is undefined on an empty string.
  if (c == "AT" || c.empty()) return true;
  // Read commands ending in '?' and test commands ending in "=?" only report settings, so the
  // session stays as it was.
  if (c.back() == '?' || c.ends_with("=?")) return true;
  // These are prefix matches, so "AT+CMGR=3" and "AT+CMGD=1,4" qualify along with the information
  // queries.
  for (const char* p : {"AT+CSQ", "AT+CBC", "AT+CGMI", "AT+CGMM", "AT+CGMR", "AT+CGSN",
                        "AT+CIMI", "AT+CNUM", "ATI", "AT+CMGR=", "AT+CMGD="})
    if (c.rfind(p, 0) == 0) return true;
  return false;
}

// Only answered commands can be busy: a timeout or a closed port is never retried. +CME ERROR 14
// and +CMS ERROR 314 are the two busy codes.
bool simBusy(const CommandResult& r) {
  return r.answered() && ((r.answer.final == at::Final::CmeError && r.answer.code == 14) ||
                          (r.answer.final == at::Final::CmsError && r.answer.code == 314));
}

// Runs `attempt` again while it answers "SIM busy", within `budgetMs`.
template <typename Attempt>
CommandResult retryWhileBusy(int budgetMs, Attempt attempt) {
  // The pause doubles through 100, 200, 400 and 800 ms and then stays at 1000 ms. With a 0 ms
  // budget the first answer stands.
  const auto deadline = Clock::now() + std::chrono::milliseconds(budgetMs);
  int backoffMs = 100;
  for (;;) {
    CommandResult r = attempt();
    // The loop stops on a non-busy answer, on a body already sent (a retry could send the message
    // twice), or when the next pause would pass the deadline; in each case the last result is
    // returned as it is.
    if (!simBusy(r) || r.bodySent || Clock::now() + std::chrono::milliseconds(backoffMs) > deadline) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(backoffMs));
    backoffMs = std::min(backoffMs * 2, 1000);
  }
}

}  // namespace

SmsModem::SmsModem() {
  std::random_device rd;
  // The mask keeps the low 8 bits, so concatReference_ starts at a random value in 0..255.
  concatReference_ = rd() & 0xFF;
}

// Closing resets the channel before the port; attached_ is freed by its unique_ptr.
SmsModem::~SmsModem() { closePort(); }

void SmsModem::initSMS(std::string a, std::string b, std::string c) {
  init_[0] = std::move(a);
  init_[1] = std::move(b);
  init_[2] = std::move(c);
}

void SmsModem::setLogType(int type) { log_.setType(type); }

bool SmsModem::setLogFolder(const std::string& folder) {
  ModemError e = log_.setFolder(folder);
  // fail always returns false, so the result is true exactly when the log accepted the folder.
  return e.ok() ? true : fail(std::move(e));
}

long SmsModem::getLogSize() { return log_.rows(); }

bool SmsModem::setLogRowTo(long rows) {
  ModemError e = log_.keepLast(rows);
  return e.ok() ? true : fail(std::move(e));
}

bool SmsModem::modemConnection(const std::string& port, int baud, const std::string& parity,
                               int dataBits, const std::string& stopBits) {
  LineSettings s;
  s.baud = baud;
  // Parity is upper-cased, so "e" becomes 'E'. Input longer or shorter than one character becomes
  // '?', but the check below refuses it before anything is stored.
  s.parity = parity.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(parity[0]))) : '?';
  s.dataBits = dataBits;
  s.stopBits = text::trimmed(stopBits);
  if (parity.size() != 1)
    return fail(ModemError::make(kBadArgument, "unknown parity \"" + parity + "\" (use N, O, E, M or S)"));
  // Validation happens before the stored settings are touched, so a refused call leaves the
  // previous configuration in force.
  ModemError e = validate(s);
  if (!e.ok()) return fail(std::move(e));
  const std::string name = text::trimmed(port);
  if (name.empty()) return fail(ModemError::make(kBadArgument, "no port name given"));
  // Any change closes the open line so that the next openPort uses the new values; an identical
  // call keeps the current session.
  if (haveSettings_ && (name != portName_ || s.baud != line_.baud || s.parity != line_.parity ||
                        s.dataBits != line_.dataBits || s.stopBits != line_.stopBits))
    closePort();  // the next Connect() opens the line with the new values
  portName_ = name;
  line_ = s;
  haveSettings_ = true;
  return true;
}

// The attached port is picked up by the next openPort instead of a device.
void SmsModem::attachPort(std::unique_ptr<Port> port) {
  closePort();
  attached_ = std::move(port);
}

void SmsModem::setPort(std::unique_ptr<Port> port) {
  port_ = std::move(port);
  // The channel keeps a reference to *port_, which is why closePort resets channel_ before port_.
  channel_ = std::make_unique<Channel>(*port_);
  // Each round trip is logged as "<sent> -> <raw answer>", with a tag for a timeout, a lost device
  // or an unreadable answer, and only when the log wants traffic.
  channel_->observer = [this](std::string_view sent, const CommandResult& r) {
    if (!log_.wantsTraffic()) return;
    std::string row(sent);
    row += " -> ";
    switch (r.kind) {
      case CommandResult::Answered: row += r.raw; break;
      case CommandResult::Timeout: row += "(no answer in time) " + r.raw; break;
      case CommandResult::Closed: row += "(device gone: " + r.reason + ")"; break;
      case CommandResult::Garbled: row += "(unreadable: " + r.reason + ")"; break;
    }
    log_.traffic(row);
  };
}

bool SmsModem::openPort() {
  // An open port is kept as it is; in every other case the old state is cleared first.
  if (port_ && port_->isOpen()) return true;
  closePort();
  // The attached port is moved out, so it serves one open only; after that, opens need
  // Modem_Connection settings.
  if (attached_) {
    setPort(std::move(attached_));
    return true;
  }
  // haveSettings_ becomes true only after a successful modemConnection.
  if (!haveSettings_)
    return fail(ModemError::make(kNoPortConfigured, "no port configured (Modem_Connection)"));
  ResolvedPort where = resolvePortName(portName_);
  if (!where.error.ok()) return fail(std::move(where.error));
  OpenResult opened = openSerial(where.path, line_);
  if (!opened.port) return fail(std::move(opened.error));
  // The note from openSerial and the open line itself are logged; the settings appear as data
  // bits, parity and stop bits run together, such as "8N1".
  if (!opened.note.empty()) log_.event(where.path + ": " + opened.note);
  log_.event("opened " + where.path + " (" + portName_ + ") at " + std::to_string(line_.baud) +
             " " + std::to_string(line_.dataBits) + line_.parity + line_.stopBits);
  setPort(std::move(opened.port));
  return true;
}

void SmsModem::closePort() {
  // The closing channel's count is banked, so roundTrips() keeps counting across sessions.
  if (channel_) roundTripsBefore_ += channel_->roundTrips();
  channel_.reset();
  if (port_) port_->close();
  port_.reset();
  // Clearing both flags makes the next operation connect again and select the message memory
  // again.
  connected_ = false;
  memoryApplied_ = false;
}

void SmsModem::disconnect() {
  // An event is logged only when a port was open. Unlike kill, an attached port is kept.
  if (port_) log_.event("disconnected");
  closePort();
}

void SmsModem::kill() {
  closePort();
  // Dropping attached_ too makes the next connect open a device from the stored settings.
  attached_.reset();
}

CommandResult SmsModem::run(const std::string& command, int timeoutMs) {
  // With no channel the result is Closed and nothing is written.
  if (!channel_) {
    CommandResult r;
    r.kind = CommandResult::Closed;
    r.reason = "port is closed";
    return r;
  }
  CommandResult r = channel_->command(command, timeoutMs);
  // A lost device closes the port, which clears connected_, so that ensureSession reconnects next
  // time.
  if (r.kind == CommandResult::Closed) {
    log_.event("the phone went away: " + r.reason);
    closePort();
  }
  return r;
}

CommandResult SmsModem::runSms(const std::string& command, int timeoutMs) {
  int tries = 0;
  // The retry budget is delayAfterPinMs_, the same time readySim allows the SIM.
  CommandResult r = retryWhileBusy(delayAfterPinMs_, [&] {
    ++tries;
    return run(command, timeoutMs);
  });
  // The command is masked before logging because it may carry a PIN.
  if (tries > 1) log_.event("SIM busy: " + std::to_string(tries) + " tries of " + maskSecrets(command));
  return r;
}

CommandResult SmsModem::submitSms(const std::string& command, const std::string& body) {
  int tries = 0;
  CommandResult r = retryWhileBusy(delayAfterPinMs_, [&] {
    ++tries;
    // This check runs on each attempt because an earlier Closed attempt has already closed the
    // port; the Closed result is not busy, so the retry loop ends.
    if (!channel_) {
      CommandResult closed;
      closed.kind = CommandResult::Closed;
      closed.reason = "port is closed";
      return closed;
    }
    // submit waits promptMs for the "> " prompt and sendMs for the network's answer; its bodySent
    // flag stops the retry.
    CommandResult one = channel_->submit(command, body, timeouts_.promptMs, timeouts_.sendMs);
    if (one.kind == CommandResult::Closed) closePort();
    return one;
  });
  if (tries > 1) log_.event("SIM busy: " + std::to_string(tries) + " tries of " + command);
  return r;
}

bool SmsModem::fail(ModemError e) {
  // Masking happens before both the log and error_ see the text.
  e.description = maskSecrets(e.description);  // answers may echo a command with its PIN
  log_.event("error " + std::to_string(e.code) + ": " + e.description);
  error_ = std::move(e);
  // Returning false lets callers write "return fail(...)".
  return false;
}

// Transport outcomes are mapped first. Only answered commands reach the final-code mapping.
bool SmsModem::fail(const CommandResult& r, const std::string& command) {
  const std::string shown = maskSecrets(command);
  switch (r.kind) {
    case CommandResult::Timeout:
      return fail(ModemError::make(kTimeout, "the phone did not answer " + shown + " in time"));
    case CommandResult::Closed:
      return fail(ModemError::make(kNotConnected, "the phone is not connected (" + r.reason + ")"));
    case CommandResult::Garbled:
      return fail(ModemError::make(kUnexpectedAnswer, "unreadable answer to " + shown + ": " + r.reason));
    case CommandResult::Answered: break;
  }
  // CME and CMS errors keep the phone's numeric code. Other finals get component codes, and an
  // unexpected answer is quoted to at most 120 characters.
  switch (r.answer.final) {
    case at::Final::CmeError: return fail(ModemError::cme(r.answer.code, r.answer.errorText));
    case at::Final::CmsError: return fail(ModemError::cms(r.answer.code, r.answer.errorText));
    case at::Final::Error:
      return fail(ModemError::make(kPhoneError, "the phone answered ERROR to " + shown));
    case at::Final::NotSupported:
      return fail(ModemError::make(kPhoneError, "the phone does not support " + shown));
    default:
      return fail(ModemError::make(kUnexpectedAnswer,
                                   "unexpected answer to " + shown + ": " + r.raw.substr(0, 120)));
  }
}

// Polls AT+CPIN? until READY, giving the PIN at most once. The pause grows from 100 ms to 1 s,
// within delayAfterPinMs_.
bool SmsModem::readySim() {
  const auto deadline = Clock::now() + std::chrono::milliseconds(delayAfterPinMs_);
  int backoffMs = 100;
  bool pinGiven = false;
  for (;;) {
    CommandResult r = run("AT+CPIN?", timeouts_.commandMs);
    if (!r.answered()) return fail(r, "AT+CPIN?");
    std::string state;
    if (r.answer.final == at::Final::Ok) {
      state = simState(r.answer);
      // Only an OK answer is read for a state. Busy is handled apart, and the refusals below are
      // accepted as an unlocked SIM.
      if (state.empty()) state = "READY";  // a phone that answers only OK has no PIN lock
    } else if (simBusy(r)) {
      state = "BUSY";
    } else if (r.answer.final == at::Final::Error || r.answer.final == at::Final::NotSupported ||
               (r.answer.final == at::Final::CmeError &&
                (r.answer.code == 3 || r.answer.code == 4))) {
      // Old phones without SIM locking refuse AT+CPIN?; their SIM is usable.
      return true;
    } else {
      return fail(r, "AT+CPIN?");
    }

    if (state == "READY") return true;
    // pinGiven keeps the PIN to one try per call. A later "SIM PIN" waits like BUSY until the
    // deadline.
    if (state == "SIM PIN" && !pinGiven) {
      // With the check disabled or a blank PIN nothing is sent, and the result is kSimNotReady.
      if (disableCheckPin_ || text::trimmed(pin_).empty())
        return fail(ModemError::make(kSimNotReady,
                                     "the SIM asks for its PIN and no PIN is configured"));
      // The PIN is trimmed and quoted: " 1234 " becomes AT+CPIN="1234".
      const std::string cmd = "AT+CPIN=\"" + text::trimmed(pin_) + "\"";
      CommandResult p = run(cmd, timeouts_.commandMs);
      if (!p.ok()) {
        // Never try the PIN twice: a third wrong PIN locks the SIM.
        if (p.answered() && p.answer.final == at::Final::CmeError && p.answer.code == 16)
          return fail(ModemError::make(16, "+CME ERROR: 16 (incorrect password): the SIM refused the PIN"));
        return fail(p, cmd);
      }
      log_.event("SIM PIN accepted");
      pinGiven = true;
      // continue skips the pause, so the state is asked again at once.
      continue;  // the SIM may be busy for a while; ask again at once
    }
    // Any other state, such as "SIM PUK", fails at once without waiting.
    if (state != "BUSY" && state != "SIM PIN")
      return fail(ModemError::make(kSimNotReady, "the SIM is not ready: " + state));
    // The deadline is checked before sleeping. With delayAfterPinMs_ at 0, a BUSY SIM fails on the
    // first poll.
    if (Clock::now() + std::chrono::milliseconds(backoffMs) > deadline)
      return fail(ModemError::make(kSimNotReady,
                                   "the SIM did not become ready in time (" + state + ")"));
    std::this_thread::sleep_for(std::chrono::milliseconds(backoffMs));
    backoffMs = std::min(backoffMs * 2, 1000);
  }
}

bool SmsModem::setUpSession() {
  // ATE0 and AT+CMEE=1 in one line saves a round trip; devices that refuse
  // the chain get them one by one.
  CommandResult r = run("ATE0+CMEE=1", timeouts_.commandMs);
  // Only an unanswered chain is fatal; an ERROR answer leads to the two single commands.
  if (!r.answered()) return fail(r, "ATE0+CMEE=1");
  if (r.answer.final != at::Final::Ok) {
    CommandResult e = run("ATE0", timeouts_.commandMs);
    if (!e.answered()) return fail(e, "ATE0");
    CommandResult c = run("AT+CMEE=1", timeouts_.commandMs);
    // Each single command fails only when unanswered, so a device refusing either still gets a
    // session.
    if (!c.answered()) return fail(c, "AT+CMEE=1");
  }
  // dirty_ is set by setCommand and cleared here once the session is set up.
  dirty_ = false;
  return true;
}

bool SmsModem::connect() {
  // A new session may be a different phone: forget what the last refresh
  // fetched so that InboxClear() cannot delete by stale indices.
  messages_.clear();
  // pendingDelete_ is cleared along with messages_, so InboxClear deletes nothing from an earlier
  // session.
  pendingDelete_.clear();
  ussdOpen_ = false;
  ussdPacked_ = false;
  if (!openPort()) return false;
  connected_ = false;
  // Wake the line: some devices need a few AT to settle their baud rate.
  bool answered = false;
  bool reopened = false;
  // There are up to three wake-ups of settleMs each. A Closed answer reopens the port once and
  // uses up one of the three tries.
  for (int i = 0; i < 3 && !answered; ++i) {
    CommandResult r = run("AT", timeouts_.settleMs);
    if (r.kind == CommandResult::Closed) {
      // A line kept open from an earlier session may belong to a device that
      // has since gone and come back: open it once more.
      if (reopened || !openPort()) return fail(r, "AT");
      reopened = true;
      continue;
    }
    // Any final answer, even ERROR, shows the line is awake.
    answered = r.answered();
  }
  if (!answered)
    return fail(ModemError::make(kTimeout, "the phone does not answer on " + portName_));
  if (!setUpSession()) return false;
  if (!readySim()) return false;

  // runSms is used because the SIM may still answer busy right after its PIN.
  CommandResult m = runSms("AT+CMGF=0", timeouts_.commandMs);
  if (!m.answered()) return fail(m, "AT+CMGF=0");
  // pduMode_ records the mode, so ensureSession can restore it after a terminal command.
  pduMode_ = m.ok();
  if (!pduMode_) {
    CommandResult t = run("AT+CMGF=1", timeouts_.commandMs);
    if (!t.ok()) return fail(m, "AT+CMGF=0");
    log_.event("the device refuses PDU mode; using text mode");
  }
  connected_ = true;
  memoryApplied_ = false;
  log_.event("connected on " + portName_);
  // A refused indication or report routing is cleared, so connect still returns true.
  if (announce_ && !applyIndication()) clearError();  // the caller polls instead
  // routingApplied_ is reset before applying the routing, so this session's AT+CNMI is sent even
  // if an earlier session had set it.
  routingApplied_ = false;
  if (requestReports_ && !applyReportRouting()) clearError();  // reports then come only in listings
  return true;
}

bool SmsModem::isConnected() {
  if (!connected_ || !channel_)
    return fail(ModemError::make(kNotConnected, "not connected to a phone"));
  // This is a real round trip. Any non-OK answer marks the session lost and records why.
  CommandResult r = run("AT", timeouts_.commandMs);
  if (r.ok()) return true;
  connected_ = false;
  return fail(r, "AT");
}

bool SmsModem::ensureSession(bool connectIfNeeded) {
  if (!connected_ || !channel_) {
    if (!connectIfNeeded) return fail(ModemError::make(kNotConnected, "not connected to a phone"));
    if (!connect()) return false;
  }
  // A dirty session gets ATE0/CMEE again and its saved message mode. It also selects the memory
  // again and reapplies the indication and report routing.
  if (dirty_) {
    if (!setUpSession()) return false;
    const std::string mode = pduMode_ ? "AT+CMGF=0" : "AT+CMGF=1";
    CommandResult m = run(mode, timeouts_.commandMs);
    if (!m.ok()) return fail(m, mode);
    memoryApplied_ = false;
    // ATZ and the like end the announcements; they are asked for again.
    if (announce_ && !applyIndication()) clearError();
    // ATZ and the like forget where reports go; the phone is asked again.
    routingApplied_ = false;
    if (requestReports_ && !applyReportRouting()) clearError();
  }
  return true;
}

std::string SmsModem::setCommand(const std::string& command) {
  // Bytes below 0x20 and DEL are refused before anything is sent.
  for (unsigned char c : command)
    if (c < 0x20 || c == 0x7f) {
      fail(ModemError::make(kBadArgument, "a modem command must not hold control characters"));
      return {};
    }
  if (!channel_) {
    fail(ModemError::make(kNotConnected, "not connected to a phone"));
    return {};
  }
  const bool plain = text::upper(text::trimmed(command)) == "AT";
  // A plain AT gets commandMs; anything else gets the longer terminalMs.
  CommandResult r = run(command, plain ? timeouts_.commandMs : timeouts_.terminalMs);
  // The flag is set whatever the answer, so the next operation sets the session up again.
  if (!leavesSessionAlone(command)) dirty_ = true;
  // ESC ends the pending prompt; the write result is ignored.
  if (r.answered() && r.answer.final == at::Final::Prompt) {
    // A prompt would wait for a body that never comes: cancel it.
    if (port_) (void)port_->write("\x1b", 1000);
  }
  // A prompt is not reported as a failure; every other non-OK answer records an error.
  if (!r.ok() && !(r.answered() && r.answer.final == at::Final::Prompt)) (void)fail(r, command);
  // The raw answer is returned even on failure, capped at 4096 bytes; the call table cuts it
  // further.
  return r.raw.size() > 4096 ? r.raw.substr(0, 4096) : r.raw;
}

}  // namespace smsmodem
