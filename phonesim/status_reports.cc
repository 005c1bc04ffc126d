// Status reports of the virtual phone (--status-reports): the network's
// answer to a submitted message that asked for one, --report-delay-ms after
// the phone accepted it, routed as AT+CNMI's <ds> asks.
#include "local_time.h"
#include "phone_profile.h"
#include "phone_session.h"
#include "status_report.h"

namespace phonesim {

// Each accepted submit adds sendDelayMs to networkDelayMs_, even when reports are off. A report is
// queued only when the submit decodes and bit 0x20 of its first octet is set. The entry holds its
// due time (now plus reportDelayMs), the destination, the reference and the local time taken as
// the service-centre time. Entries are appended in order of acceptance, and the loop in
// releaseDueReports stops at the first one not yet due.
void PhoneSession::acceptedSubmit(const std::string& submitHex, int reference) {
  networkDelayMs_ += options_.sendDelayMs;
  if (!options_.statusReports) return;
  const auto submit = pdu::decodeSubmit(submitHex);
  if (!submit || (submit->firstOctet & 0x20) == 0) return;
  reports_.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.reportDelayMs),
                      submit->destination.text, reference, localNow()});
}

// Returns the delay piled up since the last call and resets it: two submits with sendDelayMs 300
// give 600, and the next call gives 0.
int PhoneSession::takeNetworkDelayMs() {
  const int ms = networkDelayMs_;
  networkDelayMs_ = 0;
  return ms;
}

// Gives nullopt while the phone is vanished or silent, matching releaseDueReports, which would
// release nothing then.
std::optional<std::chrono::steady_clock::time_point> PhoneSession::nextReportDue() const {
  if (reports_.empty() || vanished_ || silent_) return std::nullopt;
  return reports_.front().due;
}

void PhoneSession::releaseDueReports(std::chrono::steady_clock::time_point now) {
  // Held back while a prompt is open or input is pending, so no report lands inside a command;
  // they stay queued for a later call.
  if (vanished_ || silent_ || prompt_ != Prompt::None || !input_.empty()) return;
  while (!reports_.empty() && reports_.front().due <= now) {
    // Copied before pop_front, which would leave a reference to the front dangling.
    const PendingReport due = reports_.front();
    reports_.pop_front();
    pdu::StatusReport report;
    report.smsc = pdu::parseAddress(serviceCentre_.empty() ? profile::kServiceCentre : serviceCentre_);
    // Only the low byte is kept: reference 300 becomes 44.
    report.messageReference = static_cast<std::uint8_t>(due.reference);
    report.recipient = pdu::parseAddress(due.recipient);
    report.serviceCentreTime = due.taken;
    report.dischargeTime = localNow();
    ++reportsMade_;
    // With reportFailEvery 3, the 3rd, 6th, … reports carry the failed status; 0 never fails. The
    // counter grows before encoding, so a report that fails to encode still counts.
    const bool failed = options_.reportFailEvery > 0 && reportsMade_ % options_.reportFailEvery == 0;
    report.status = failed ? 0x46 : 0x00;  // 0x46: validity period expired
    const auto encoded = pdu::encodeStatusReport(report);
    if (!encoded) continue;
    const std::string lineStart = verbose_ ? "\r\n" : "";
    // A reportRoute of 0 or more overrides AT+CNMI's <ds>.
    const int route = options_.reportRoute >= 0 ? options_.reportRoute : cnmiDs_;
    if (route == 1) {
      output_ += lineStart + "+CDS: " + std::to_string(encoded->tpduLength) + "\r\n" + encoded->hex + "\r\n";
      continue;
    }
    // Every route other than 1 stores the report in memories_[2]. Only route 2 announces it; any
    // other route stores it silently. If storing fails, the report is lost.
    const std::string memory = memories_[2];
    std::optional<std::vector<int>> stored;
    {
      const auto guard = store_.lock();
      stored = store_.store(memory, {encoded->hex}, 0);
    }
    if (!stored || stored->empty()) continue;
    const int index = stored->front();
    // Known, so that the look for new messages does not announce it again as +CMTI.
    if (knownMemory_ == memory) {
      // Slots are 1-based: index 5 with 3 known slots resizes to 5 and sets element 4.
      if (knownSlots_.size() < static_cast<std::size_t>(index)) knownSlots_.resize(static_cast<std::size_t>(index));
      knownSlots_[static_cast<std::size_t>(index - 1)] = true;
    }
    if (route == 2) output_ += lineStart + "+CDSI: \"" + memory + "\"," + std::to_string(index) + "\r\n";
  }
}

}  // namespace phonesim
