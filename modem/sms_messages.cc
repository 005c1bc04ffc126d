// Inbox and sending of the SMS modem component.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "pdu_codec.h"
#include "text/utf8.h"
#include "sms_modem.h"
#include "text/ascii.h"

namespace smsmodem {
namespace {

// "+CMGS: 17" -> "17"
std::string messageReference(const at::Answer& a) {
  for (const std::string& l : a.lines)
    if (l.rfind("+CMGS:", 0) == 0) return text::trimmed(std::string_view(l).substr(6));
  return "0";  // accepted, but the phone named no reference
}

}  // namespace

bool SmsModem::applyMemory(const std::string& memory) {
  const std::string cmd = "AT+CPMS=\"" + memory + "\"";
  CommandResult r = runSms(cmd, timeouts_.commandMs);
  if (!r.ok()) return fail(r, cmd);
  return true;
}

bool SmsModem::setMessageMemory(const std::string& memory) {
  if (memory != "SM" && memory != "ME")
    return fail(ModemError::make(kBadArgument, "message memory must be \"SM\" or \"ME\", not \"" +
                                                   memory + "\""));
  memory_ = memory;
  memoryApplied_ = false;
  if (!connected_ || !channel_) return true;  // selected when the inbox is next read
  if (!ensureSession(false)) return false;
  if (!applyMemory(memory_)) return false;
  memoryApplied_ = true;
  return true;
}

const InboxMessage* SmsModem::message(int i) const {
  if (i < 1 || i > static_cast<int>(messages_.size())) return nullptr;
  return &messages_[static_cast<std::size_t>(i - 1)];
}

bool SmsModem::listPdu(int stat, std::vector<ListedPdu>* out) {
  const std::string cmd = "AT+CMGL=" + std::to_string(stat);
  CommandResult r = runSms(cmd, timeouts_.listingMs);
  if (!r.ok()) return fail(r, cmd);
  ListingParse listing = parseCmglPdu(r.answer.lines);
  for (const auto& why : listing.skipped) log_.event("listing: skipped " + why);
  // Only garbage where a listing should be is no empty inbox: say so, so
  // that nobody takes the phone for empty and clears it.
  if (listing.entries.empty() && listing.strayLines > 0)
    return fail(ModemError::make(kUnexpectedAnswer, "unreadable answer to " + cmd + ": " +
                                                        std::to_string(listing.strayLines) +
                                                        " line(s) that are no listing"));
  if (listing.strayLines > 0)
    log_.event("listing: " + std::to_string(listing.strayLines) + " unreadable line(s) left out");
  out->insert(out->end(), std::make_move_iterator(listing.entries.begin()),
              std::make_move_iterator(listing.entries.end()));
  return true;
}

bool SmsModem::inboxRefresh(int kind) {
  if (kind < 0 || kind > 2)
    return fail(ModemError::make(kBadArgument, "InboxRefresh takes 0 (unread), 1 (read) or 2 (both)"));
  messages_.clear();
  pendingDelete_.clear();
  if (!ensureSession(false)) return false;
  if (!memoryApplied_) {
    if (!applyMemory(memory_)) return false;
    memoryApplied_ = true;
  }
  std::vector<InboxMessage> found;
  if (pduMode_) {
    // One listing of the memory: 0 received unread, 1 received read, 4 all.
    std::vector<ListedPdu> listed;
    if (!listPdu(kind == 2 ? 4 : kind, &listed)) return false;
    noteListedReports(listed);
    Assembly assembled = assembleInbox(listed);
    if (kind != 2 && !assembled.incompleteIndices.empty()) {
      // A long message whose first parts an earlier listing marked read and
      // whose last part came later is split across the two kinds: the other
      // kind's parts complete it. Only messages holding a part of the kind
      // asked for are delivered. (Listing unread parts marks them read on
      // most phones; for a read refresh that happens only when a message is
      // incomplete.)
      const std::size_t own = listed.size();
      if (!listPdu(kind == 0 ? 1 : 0, &listed)) return false;
      std::set<int> ownIndices;
      for (std::size_t k = 0; k < own; ++k) ownIndices.insert(listed[k].index);
      assembled = assembleInbox(listed);
      std::erase_if(assembled.messages, [&](const InboxMessage& m) {
        return std::none_of(m.indices.begin(), m.indices.end(), [&](int i) { return ownIndices.count(i) > 0; });
      });
      std::erase_if(assembled.incompleteIndices, [&](int i) { return ownIndices.count(i) == 0; });
    }
    for (const auto& why : assembled.skipped) log_.event("listing: skipped " + why);
    if (!assembled.incompleteIndices.empty())
      log_.event("listing: " + std::to_string(assembled.incompleteIndices.size()) +
                 " part(s) of incomplete messages kept on the phone");
    found = std::move(assembled.messages);
  } else if (!listTextMode(kind, &found)) {
    return false;
  }
  messages_ = std::move(found);
  refreshMemory_ = memory_;
  for (const auto& m : messages_)
    pendingDelete_.insert(pendingDelete_.end(), m.indices.begin(), m.indices.end());
  return true;
}

bool SmsModem::inboxClear() {
  if (pendingDelete_.empty()) return true;  // nothing fetched that is still on the phone
  if (!ensureSession(false)) return false;
  const bool otherMemory = memory_ != refreshMemory_ || !memoryApplied_;
  if (otherMemory && !applyMemory(refreshMemory_)) return false;
  memoryApplied_ = memory_ == refreshMemory_;

  ModemError first;
  std::vector<int> left;
  for (int index : pendingDelete_) {
    const std::string cmd = "AT+CMGD=" + std::to_string(index);
    if (!channel_) {  // the phone went away during the loop
      left.push_back(index);
      continue;
    }
    CommandResult r = runSms(cmd, timeouts_.commandMs);
    if (r.ok()) continue;
    left.push_back(index);
    if (first.ok()) {
      (void)fail(r, cmd);
      first = error_;
    }
  }
  pendingDelete_ = std::move(left);
  if (otherMemory && channel_ && memory_ != refreshMemory_) {
    if (applyMemory(memory_)) memoryApplied_ = true;
  }
  if (!first.ok()) {
    error_ = first;
    return false;
  }
  return true;
}

std::string SmsModem::sendSms(const std::string& number, const std::string& text, bool flash) {
  lastReferences_.clear();
  const std::string to = text::trimmed(number);
  if (to.empty()) {
    (void)fail(ModemError::make(kBadArgument, "no phone number given"));
    return "ERROR";
  }
  if (!ensureSession(true)) return "ERROR";
  if (!pduMode_) return sendTextMode(to, text);

  pdu::SubmitOptions options;
  options.flash = flash;
  options.requestStatusReport = requestReports_;
  options.concatReference = static_cast<std::uint16_t>(concatReference_++ & 0xFF);
  const std::vector<pdu::Pdu> parts = pdu::encodeSubmit(to, text, options);
  if (parts.empty()) {
    (void)fail(ModemError::make(kEncodingFailed, "\"" + to + "\" is not a phone number"));
    return "ERROR";
  }
  std::string reference;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!channel_) {
      (void)fail(ModemError::make(kNotConnected, "the phone went away while sending"));
      return "ERROR";
    }
    const std::string cmd = "AT+CMGS=" + std::to_string(parts[i].tpduLength);
    CommandResult r = submitSms(cmd, parts[i].hex);
    if (!r.ok()) {
      (void)fail(r, cmd);
      if (i > 0)
        error_.description = std::string(text::cutToChars(
            error_.description + " (part " + std::to_string(i + 1) + " of " +
                std::to_string(parts.size()) + "; earlier parts were sent)",
            254));
      return "ERROR";
    }
    if (i == 0) reference = messageReference(r.answer);
    lastReferences_.push_back(std::atoi(messageReference(r.answer).c_str()));
  }
  log_.event("sent " + std::to_string(parts.size()) + " part(s) to " + to + ", reference " +
             reference);
  return reference;
}

}  // namespace smsmodem
