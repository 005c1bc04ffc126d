// USSD of the SMS modem component: a code such as "*888#" goes out with
// AT+CUSD=1,"<code>",15; the modem answers OK and the network's answer
// follows on its own as +CUSD: <m>,"<text>",<dcs> (some modems give it
// before their OK). The whole exchange, cancelling a silent network
// included, stays within Timeouts::ussdMs.
#include <algorithm>
#include <chrono>

#include "sms_modem.h"
#include "text/ascii.h"
#include "text/utf8.h"
#include "ussd.h"
#include "ussd_text.h"

namespace smsmodem {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxCode = 160;  // characters of one USSD string

bool refused(const CommandResult& r) {
  return r.answered() && (r.answer.final == at::Final::Error || r.answer.final == at::Final::CmeError ||
                          r.answer.final == at::Final::CmsError ||
                          r.answer.final == at::Final::NotSupported);
}

int msUntil(Clock::time_point t) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count());
}

}  // namespace

std::string SmsModem::sendUssd(const std::string& code) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeouts_.ussdMs);
  // Cancelling a network that never answers needs its own moment.
  const int reserveMs = std::min(3000, timeouts_.ussdMs / 5);
  const std::string request = text::trimmed(code);
  if (request.empty() || text::countChars(request) > kMaxCode) {
    (void)fail(ModemError::make(kBadArgument, "a USSD code has 1 to 160 characters"));
    return {};
  }
  // The code goes between quotes on the AT line: nothing may end them early.
  if (request.find('"') != std::string::npos ||
      std::any_of(request.begin(), request.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }) ||
      !pdu::ussd::packHex(request)) {
    (void)fail(ModemError::make(kBadArgument, "\"" + request + "\" cannot be sent as a USSD code"));
    return {};
  }
  if (!ensureSession(false)) return {};
  ussdOpen_ = false;

  // Texts follow the character set in force (another program may have left
  // the modem in UCS2).
  CommandResult charset = run("AT+CSCS?", std::min(timeouts_.commandMs, msUntil(deadline)));
  if (charset.kind == CommandResult::Closed) {
    (void)fail(charset, "AT+CSCS?");
    return {};
  }
  bool ucs2 = false;
  for (const std::string& l : charset.answer.lines)
    if (text::upper(l).find("UCS2") != std::string::npos) ucs2 = true;

  const auto attempt = [&](bool packed, std::string* cmd) {
    const std::string field = packed ? *pdu::ussd::packHex(request)
                                     : ucs2 ? pdu::ussd::ucs2Hex(request) : request;
    *cmd = "AT+CUSD=1,\"" + field + "\"," + std::to_string(pdu::ussd::kDcsGsm7);
    return run(*cmd, std::max(1, std::min(timeouts_.commandMs, msUntil(deadline) - reserveMs)));
  };
  std::string cmd;
  CommandResult r = attempt(ussdPacked_, &cmd);
  if (refused(r) && !ussdPacked_) {
    // Many USB modems take only packed septets in hex.
    std::string packedCmd;
    CommandResult p = attempt(true, &packedCmd);
    if (p.ok()) {
      ussdPacked_ = true;
      log_.event("the modem refuses plain USSD requests; sending them packed");
    }
    r = std::move(p);
    cmd = packedCmd;
  }
  if (!r.ok()) {
    (void)fail(r, cmd);
    return {};
  }

  std::optional<std::string> cusd = ussd::gatherCusd(r.answer.lines);
  if (!cusd) {
    CommandResult w = channel_->awaitLine("+CUSD:", std::max(0, msUntil(deadline) - reserveMs));
    if (w.kind == CommandResult::Closed) {
      log_.event("the phone went away: " + w.reason);
      closePort();
      (void)fail(w, cmd);
      return {};
    }
    if (w.kind != CommandResult::Answered) {
      // Ask the network to drop the request, so a late answer opens nothing.
      (void)run("AT+CUSD=2", std::max(1, std::min(reserveMs, msUntil(deadline))));
      (void)fail(ModemError::make(kTimeout, "the network did not answer the USSD code " + request + " in time"));
      return {};
    }
    cusd = w.raw;
    if (log_.wantsTraffic()) log_.traffic("(network) -> " + w.raw);
  }
  const std::optional<ussd::Reply> reply = ussd::parse(*cusd);
  if (!reply) {
    (void)fail(ModemError::make(kUnexpectedAnswer, "unreadable USSD answer: " + cusd->substr(0, 120)));
    return {};
  }
  switch (reply->status) {
    case 0:
    case 1:
    case 2:
      if (reply->status == 2 && !reply->hasText) {
        (void)fail(ModemError::make(kPhoneError, "the network ended the USSD session"));
        return {};
      }
      ussdOpen_ = reply->status == 1;
      return ussd::decode(*reply, ussdPacked_, ucs2);
    case 3:
      (void)fail(ModemError::make(kPhoneError, "another program answered the USSD session"));
      return {};
    case 4:
      (void)fail(ModemError::make(kPhoneError, "the network does not support the USSD code " + request));
      return {};
    case 5:
      (void)fail(ModemError::make(kTimeout, "the network did not answer the USSD code " + request + " in time"));
      return {};
    default:
      (void)fail(ModemError::make(kUnexpectedAnswer, "unexpected USSD answer: " + cusd->substr(0, 120)));
      return {};
  }
}

bool SmsModem::cancelUssd() {
  const bool wasOpen = ussdOpen_;
  ussdOpen_ = false;
  if (!ensureSession(false)) return false;
  CommandResult r = run("AT+CUSD=2", timeouts_.commandMs);
  if (r.ok()) return true;
  // A modem without an open session may refuse to end one: nothing to end.
  if (!wasOpen && refused(r)) return true;
  return fail(r, "AT+CUSD=2");
}

}  // namespace smsmodem
