// Delivery reports: asking for them, and gathering them from wherever the
// phone puts them (+CDS: lines, reports stored and announced with +CDSI:,
// reports met in an inbox listing).
#include <algorithm>

#include "at_number.h"
#include "sms_modem.h"
#include "status_report.h"
#include "text/ascii.h"

namespace smsmodem {
namespace {

bool startsWithNoCase(std::string_view line, std::string_view prefix) {
  return line.size() >= prefix.size() && text::upper(std::string(line.substr(0, prefix.size()))) == prefix;
}

// "+CNMI: 2,1,0,0,0" -> its five numbers (missing ones as 0); empty when
// the line is no such answer.
std::vector<int> cnmiValues(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    if (!startsWithNoCase(l, "+CNMI:")) continue;
    std::vector<int> v;
    std::string_view rest = std::string_view(l).substr(6);
    while (v.size() < 5) {
      const std::size_t comma = rest.find(',');
      const std::string field = text::trimmed(rest.substr(0, comma));
      v.push_back(atNumber(field).value_or(0));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    v.resize(5, 0);
    return v;
  }
  return {};
}

// "+CDSI: "SM",3" -> {"SM", 3}; index 0 when unreadable.
std::pair<std::string, int> announcedSlot(std::string_view line) {
  std::string_view rest = line.substr(6);
  const std::size_t comma = rest.rfind(',');
  if (comma == std::string_view::npos) return {"", 0};
  std::string memory = text::trimmed(rest.substr(0, comma));
  std::erase(memory, '"');
  return {memory, atNumber(rest.substr(comma + 1)).value_or(0)};
}

DeliveryReport fromPdu(const pdu::StatusReport& s) {
  return {s.messageReference, s.recipient.text, static_cast<int>(s.state()), s.status,
          pdu::formatRfc(s.dischargeTime)};
}

}  // namespace

// AT+CNMI with <ds> 2 (store, announce with +CDSI:) or else 1 (pass with
// +CDS:), keeping the other parameters as the phone has them, so the
// announcements of new messages stay as they were set. A phone whose
// <mode> is 0 holds every announcement back; it gets 2.
bool SmsModem::applyReportRouting() {
  CommandResult now = run("AT+CNMI?", timeouts_.commandMs);
  if (!now.ok()) return fail(now, "AT+CNMI?");
  std::vector<int> v = cnmiValues(now.answer.lines);
  if (v.empty()) v = {2, 0, 0, 0, 0};
  if (v[0] == 0) v[0] = 2;
  CommandResult last;
  for (const int ds : {2, 1}) {
    v[3] = requestReports_ ? ds : 0;
    std::string cmd = "AT+CNMI=";
    for (std::size_t k = 0; k < v.size(); ++k) cmd += (k ? "," : "") + std::to_string(v[k]);
    last = run(cmd, timeouts_.commandMs);
    if (last.ok()) {
      routingApplied_ = requestReports_;
      log_.event("status reports " + std::string(requestReports_ ? "asked for: " : "not asked for: ") + cmd);
      return true;
    }
    if (!requestReports_) break;
  }
  return fail(last, "AT+CNMI");
}

bool SmsModem::setStatusReportRequest(bool on) {
  const bool changed = on != requestReports_;
  requestReports_ = on;
  if (!connected_ || !channel_) return true;  // asked for at the next Connect()
  // Told again what it was told: the phone hears nothing (a caller may say
  // it before every send).
  if (!changed && (routingApplied_ || !on)) return true;
  if (!ensureSession(false)) return false;
  if (on && routingApplied_) return true;  // the session was just set up again, reports included
  return applyReportRouting();
}

void SmsModem::intakeUnsolicited() {
  if (!channel_) return;
  channel_->pollUnsolicited();
  bool pduNext = false;
  for (std::string& line : channel_->takeUnsolicited()) {
    if (log_.wantsTraffic()) log_.traffic("(unsolicited) " + line);
    if (pduNext) {
      pduNext = false;
      reportPdus_.push_back(std::move(line));
    } else if (startsWithNoCase(line, "+CDS:")) {
      pduNext = true;
    } else if (startsWithNoCase(line, "+CDSI:")) {
      reportSlots_.push_back(announcedSlot(line));
    } else {
      if (otherUnsolicited_.size() >= Channel::kMaxUnsolicited) otherUnsolicited_.erase(otherUnsolicited_.begin());
      otherUnsolicited_.push_back(std::move(line));
    }
  }
}

void SmsModem::noteListedReports(const std::vector<ListedPdu>& listed) {
  for (const ListedPdu& e : listed)
    if (pdu::peekType(e.hex) == pdu::MessageType::StatusReport) reportSlots_.emplace_back(memory_, e.index);
}

const DeliveryReport* SmsModem::statusReport(int i) const {
  if (i < 1 || i > static_cast<int>(reports_.size())) return nullptr;
  return &reports_[static_cast<std::size_t>(i - 1)];
}

bool SmsModem::statusReportRefresh() {
  reports_.clear();
  if (!ensureSession(false)) return false;
  intakeUnsolicited();
  for (const std::string& hex : reportPdus_) {
    std::string why;
    if (const auto s = pdu::decodeStatusReport(hex, &why)) reports_.push_back(fromPdu(*s));
    else log_.event("status report left out: " + why);
  }
  reportPdus_.clear();

  // Stored reports: read each slot once, then delete it.
  std::sort(reportSlots_.begin(), reportSlots_.end());
  reportSlots_.erase(std::unique(reportSlots_.begin(), reportSlots_.end()), reportSlots_.end());
  std::vector<std::pair<std::string, int>> left;
  std::string selected = memoryApplied_ ? memory_ : "";
  for (const auto& [memory, index] : reportSlots_) {
    if (index < 1 || memory.empty() || !channel_) continue;
    if (memory != selected) {
      if (!applyMemory(memory)) return false;
      selected = memory;
    }
    const std::string read = "AT+CMGR=" + std::to_string(index);
    CommandResult r = runSms(read, timeouts_.commandMs);
    if (!r.ok()) {
      log_.event("status report at " + memory + " " + std::to_string(index) + " not read: " + r.answer.finalLine);
      continue;
    }
    std::optional<pdu::StatusReport> s;
    for (const std::string& line : r.answer.lines)
      if (!s) s = pdu::decodeStatusReport(line);
    if (!s) continue;  // the slot holds something else by now: not ours to delete
    reports_.push_back(fromPdu(*s));
    const std::string remove = "AT+CMGD=" + std::to_string(index);
    if (!runSms(remove, timeouts_.commandMs).ok()) log_.event("status report not deleted: " + remove);
  }
  reportSlots_.clear();
  if (selected != memory_) memoryApplied_ = false;  // the inbox memory is selected again when next read
  return true;
}

}  // namespace smsmodem
