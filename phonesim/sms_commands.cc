// Message commands of the virtual phone (3GPP TS 27.005): memories, listing,
// reading, deleting and sending, in PDU mode and in text mode.
#include <cstdio>
#include <string>

#include "hex.h"
#include "pdu_codec.h"
#include "phone_profile.h"
#include "at_text.h"
#include "phone_session.h"
#include "text/utf8.h"
#include "ucs2.h"

namespace phonesim {
namespace {

// Status names indexed by a slot's numeric stat, 0 to 3, with "ALL" at 4; text mode prints and
// matches these where PDU mode uses the numbers.
const char* const kStatNames[] = {"REC UNREAD", "REC READ", "STO UNSENT", "STO SENT", "ALL"};

// A listing entry that no decoder can read, for --bad-pdu: the header
// promises more than the line holds.
constexpr const char* kBadPdu = "07916218010000F0040B916218214365F700004290";


// TPDU length of a stored PDU line: its octets after the service-centre field.
int tpduLength(const std::string& hex) {
  // Counts TPDU octets as the +CMGL, +CMGR and +CMGW length fields do: the first octet gives the
  // SMSC field's length, and that field is skipped together with the octet. Example: a first octet
  // of 07 in 28 octets leaves 28 - 8 = 20; a line no longer than its SMSC field gives 0.
  const auto bytes = pdu::leadingHexBytes(hex);
  if (bytes.empty()) return 0;
  const std::size_t smsc = bytes[0] + 1u;
  return bytes.size() > smsc ? static_cast<int>(bytes.size() - smsc) : 0;
}

// Formats text mode's quoted yy/MM/dd,hh:mm:ss±zz. Each field is taken mod 100 to stay two digits,
// and the zone counts quarter hours with its sign printed apart, so -8 quarters becomes "-08".
std::string textModeTime(const pdu::Timestamp& t) {
  char buf[40];
  const int q = t.zoneQuarters;
  std::snprintf(buf, sizeof buf, "\"%02d/%02d/%02d,%02d:%02d:%02d%c%02d\"", t.year % 100, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100, q < 0 ? '-' : '+',
                (q < 0 ? -q : q) % 100);
  return buf;
}

int addressType(const pdu::Address& a) { return a.type; }


std::string stripSpace(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') out += c;
  return out;
}

// Requires whole octets: a non-empty, even-length string of hex digits only.
bool isHex(const std::string& s) {
  if (s.empty() || s.size() % 2 != 0) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

// Position 0 of the +CPMS memories is used here for listing, reading and deleting, and position 1
// for writing and for sending stored messages.
std::string PhoneSession::memoryOf(int which) const { return memories_[which]; }

int PhoneSession::capacity(const std::string& memory) const {
  return memory == "ME" ? profile::kCapacityME : profile::kCapacitySM;
}

PhoneSession::Result PhoneSession::messageFormat(const Command& c) {
  if (c.form == Form::Test) line("+CMGF: (0,1)");
  else if (c.form == Form::Read) line(std::string("+CMGF: ") + (textMode_ ? "1" : "0"));
  else if (c.form == Form::Exec) textMode_ = false;
  else if (c.args == "0" || c.args == "1") textMode_ = c.args == "1";
  else return unsupported();
  return ok();
}

PhoneSession::Result PhoneSession::storage(const Command& c) {
  const auto used = [&](const std::string& memory) {
    int n = 0;
    for (const auto& s : store_.load(memory)) n += s.used() ? 1 : 0;
    return n;
  };
  const auto usage = [&](const std::string& memory) {
    return std::to_string(used(memory)) + "," + std::to_string(capacity(memory));
  };
  if (c.form == Form::Test) {
    line("+CPMS: (\"SM\",\"ME\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")");
    return ok();
  }
  if (c.form == Form::Read) {
    line("+CPMS: " + inQuotes(memories_[0]) + "," + usage(memories_[0]) + "," + inQuotes(memories_[1]) + "," +
         usage(memories_[1]) + "," + inQuotes(memories_[2]) + "," + usage(memories_[2]));
    return ok();
  }
  if (c.form != Form::Set) return cms(302);
  const auto args = splitArguments(c.args);
  if (!args || args->empty() || args->size() > 3) return cms(302);
  for (const auto& m : *args)
    if (m != "SM" && m != "ME") return cms(302);
  // Only the memories given change: AT+CPMS="ME" switches the first and keeps the others. The Set
  // reply gives usage counts without names.
  for (std::size_t k = 0; k < args->size(); ++k) memories_[k] = (*args)[k];
  line("+CPMS: " + usage(memories_[0]) + "," + usage(memories_[1]) + "," + usage(memories_[2]));
  return ok();
}

// PDU mode prints a header with the numeric stat and the TPDU length, then the stored hex line.
// Text mode decodes the PDU: a received message shows its originator and centre timestamp, and a
// stored outgoing one shows only its destination. One that decodes as neither shows an empty
// address. In all three cases a body line follows, which is empty for the last.
void PhoneSession::listEntry(int index, const Slot& slot) {
  const std::string idx = std::to_string(index);
  if (!textMode_) {
    line("+CMGL: " + idx + "," + std::to_string(slot.stat) + ",," + std::to_string(tpduLength(slot.pdu)));
    line(slot.pdu);
    return;
  }
  const std::string stat = inQuotes(kStatNames[slot.stat]);
  std::string body;
  if (const auto d = pdu::decodeDeliver(slot.pdu)) {
    std::string head = "+CMGL: " + idx + "," + stat + "," + inQuotes(d->originator.text) + ",," +
                       textModeTime(d->serviceCentreTime);
    if (showHeader_) head += "," + std::to_string(addressType(d->originator)) + "," + std::to_string(tpduLength(slot.pdu));
    line(head);
    // In UCS2 the body is hex UTF-16 whatever the message's own alphabet; otherwise 8-bit data
    // goes out as hex and text as decoded.
    if (charset_ == "UCS2") body = pdu::toHex(pdu::ucs2::encode(text::toUtf32(d->ud.text)));
    else if (d->ud.alphabet == pdu::Alphabet::Data8) body = pdu::toHex(d->ud.data);
    else body = d->ud.text;
  } else if (const auto s = pdu::decodeSubmit(slot.pdu)) {
    line("+CMGL: " + idx + "," + stat + "," + inQuotes(s->destination.text) + ",,");
    body = charset_ == "UCS2" ? pdu::toHex(pdu::ucs2::encode(text::toUtf32(s->ud.text))) : s->ud.text;
  } else {
    line("+CMGL: " + idx + "," + stat + ",\"\",,");
  }
  line(body);
}

// Lists the first memory's used slots that match the filter and marks each listed unread message
// read. The file is saved once at the end if anything changed, and the lock spans load and save so
// a concurrent change is not lost.
PhoneSession::Result PhoneSession::list(const Command& c) {
  if (c.form == Form::Test) {
    if (textMode_) line("+CMGL: (\"REC UNREAD\",\"REC READ\",\"STO UNSENT\",\"STO SENT\",\"ALL\")");
    else line("+CMGL: (0-4)");
    return ok();
  }
  if (c.form == Form::Read) return cms(302);
  // The Exec form, with no argument, lists only received unread messages, status 0.
  int filter = 0;
  if (c.form == Form::Set) {
    const auto args = splitArguments(c.args);
    if (!args || args->size() != 1) return cms(textMode_ ? 305 : 304);
    if (textMode_) {
      // Text mode compares the whole argument with its quotes, so "ALL" matches while ALL without
      // quotes gives 305.
      filter = -1;
      for (int k = 0; k < 5; ++k)
        if (c.args == inQuotes(kStatNames[k])) filter = k;
      if (filter < 0) return cms(305);
    } else if (!parseNumber((*args)[0], filter, 6) || filter > 4 || c.args.find('"') != std::string::npos) {
      return cms(304);
    }
  }
  const std::string memory = memoryOf(0);
  const auto guard = store_.lock();  // read-modify-write of the memory
  auto slots = store_.load(memory);
  bool changed = false;
  bool listedOne = false;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    Slot& s = slots[k];
    if (!s.used() || (filter != 4 && s.stat != filter)) continue;
    listEntry(static_cast<int>(k) + 1, s);
    // Listing a received unread message marks it read, as phones do.
    if (s.stat == 0) {
      s.stat = 1;
      changed = true;
    }
    // With the badPdu option in PDU mode, and while that entry has not been deleted, one
    // unreadable entry follows the first listed message. Its index is one past the file's last
    // line, so +CMGR and +CMGD can address it.
    if (!listedOne && options_.badPdu && !badPduDeleted_ && !textMode_) {
      line("+CMGL: " + std::to_string(slots.size() + 1) + "," + std::to_string(filter == 4 ? 1 : filter) + ",,40");
      line(kBadPdu);
    }
    listedOne = true;
  }
  if (changed && !store_.save(memory, slots)) return cms(300);
  return ok();
}

PhoneSession::Result PhoneSession::read(const Command& c) {
  if (c.form == Form::Test) return ok();
  const auto args = splitArguments(c.args);
  int index = 0;
  if (c.form != Form::Set || !args || args->empty() || !parseNumber((*args)[0], index, 6)) return cms(textMode_ ? 305 : 304);
  const std::string memory = memoryOf(0);
  const auto guard = store_.lock();  // read-modify-write of the memory
  auto slots = store_.load(memory);
  // This is checked before the range tests because the unreadable entry's index lies past the
  // file's last line.
  if (options_.badPdu && !badPduDeleted_ && !textMode_ && index == static_cast<int>(slots.size()) + 1) {
    line("+CMGR: 1,,40");
    line(kBadPdu);
    return ok();
  }
  // An index within capacity but past the file's end is a free slot, and it gets the same 321 as
  // an empty one.
  if (index < 1 || index > capacity(memory)) return cms(321);
  if (index > static_cast<int>(slots.size()) || !slots[index - 1].used()) return cms(321);
  Slot& s = slots[index - 1];
  if (!textMode_) {
    line("+CMGR: " + std::to_string(s.stat) + ",," + std::to_string(tpduLength(s.pdu)));
    line(s.pdu);
  } else if (const auto d = pdu::decodeDeliver(s.pdu)) {
    std::string head = "+CMGR: " + inQuotes(kStatNames[s.stat]) + "," + inQuotes(d->originator.text) + ",," +
                       textModeTime(d->serviceCentreTime);
    if (showHeader_)
      head += "," + std::to_string(addressType(d->originator)) + "," + std::to_string(d->firstOctet) + "," +
              std::to_string(d->pid) + "," + std::to_string(d->dcs) + "," + inQuotes(d->smsc.text) + "," +
              std::to_string(addressType(d->smsc)) + "," + std::to_string(tpduLength(s.pdu));
    line(head);
    line(charset_ == "UCS2" ? pdu::toHex(pdu::ucs2::encode(text::toUtf32(d->ud.text))) : d->ud.text);
  } else {
    // Text mode tries only SMS-DELIVER here; anything else gets an empty address and an empty body
    // line.
    line("+CMGR: " + inQuotes(kStatNames[s.stat]) + ",\"\",,");
    line("");
  }
  if (s.stat == 0) {
    s.stat = 1;
    if (!store_.save(memory, slots)) return cms(300);
  }
  return ok();
}

PhoneSession::Result PhoneSession::remove(const Command& c) {
  const std::string memory = memoryOf(0);
  const auto guard = store_.lock();  // read-modify-write of the memory
  auto slots = store_.load(memory);
  if (c.form == Form::Test) {
    std::string used;
    // The Test form lists the indexes of used slots, e.g. "(1,3),(0-4)" when slots 1 and 3 hold
    // messages.
    for (std::size_t k = 0; k < slots.size(); ++k)
      if (slots[k].used()) used += (used.empty() ? "" : ",") + std::to_string(k + 1);
    line("+CMGD: (" + used + "),(0-4)");
    return ok();
  }
  const auto args = splitArguments(c.args);
  int index = 0, flag = 0;
  if (c.form != Form::Set || !args || args->empty() || args->size() > 2 || !parseNumber((*args)[0], index, 6))
    return cms(textMode_ ? 305 : 304);
  if (args->size() == 2 && (!parseNumber((*args)[1], flag, 6) || flag > 4)) return cms(textMode_ ? 305 : 304);
  if (flag == 0) {
    // Deleting the unreadable badPdu entry only hides it from later listings and reads; the file
    // is untouched.
    if (options_.badPdu && index == static_cast<int>(slots.size()) + 1) {
      badPduDeleted_ = true;
      return ok();
    }
    if (index < 1 || index > capacity(memory)) return cms(321);
    if (index <= static_cast<int>(slots.size())) slots[index - 1] = Slot{};
  } else {
    // 1 read, 2 read and sent, 3 read, sent and unsent, 4 everything.
    for (auto& s : slots) {
      // s.stat == 1 holds for every flag, so each bulk delete removes read messages, while unread
      // ones (0) go only with flag 4.
      const bool go = flag == 4 || s.stat == 1 || (flag >= 2 && s.stat == 3) || (flag >= 3 && s.stat == 2);
      if (s.used() && go) s = Slot{};
    }
    if (flag == 4) badPduDeleted_ = true;
  }
  if (!store_.save(memory, slots)) return cms(300);
  return ok();
}

PhoneSession::Result PhoneSession::send(const Command& c) { return prompt(c, false); }

PhoneSession::Result PhoneSession::write(const Command& c) { return prompt(c, true); }

// AT+CMGS=<length> / AT+CMGW=<length>[,<stat>] in PDU mode,
// AT+CMGS="<number>" / AT+CMGW="<number>"[,<type>[,"<stat>"]] in text mode.
PhoneSession::Result PhoneSession::prompt(const Command& c, bool storing) {
  if (c.form == Form::Test) return ok();
  if (c.form != Form::Set) return cms(textMode_ ? 305 : 304);
  const auto args = splitArguments(c.args);
  if (!args || args->empty()) return cms(textMode_ ? 305 : 304);
  promptStat_ = 2;
  if (textMode_) {
    if (c.args.empty() || c.args[0] != '"' || (*args)[0].empty()) return cms(305);
    if (storing && args->size() > 2) {
      promptStat_ = -1;
      for (int k = 0; k < 4; ++k)
        if ((*args)[2] == kStatNames[k]) promptStat_ = k;
      if (promptStat_ < 0) return cms(305);
    }
    promptNumber_ = (*args)[0];
    prompt_ = Prompt::Text;
  } else {
    int length = 0;
    // The length counts TPDU octets only, without the SMSC field, and must be 7 to 164; typedPdus
    // checks the typed PDU against it.
    if (!parseNumber((*args)[0], length, 6) || length < 7 || length > 164) return cms(304);
    if (storing && args->size() > 1 && (!parseNumber((*args)[1], promptStat_, 1) || promptStat_ > 3))
      return cms(304);
    promptLength_ = length;
    prompt_ = Prompt::Pdu;
  }
  // The prompt's state stays in members until onPromptEnd runs after Ctrl-Z or ESC and reads them
  // to send or store the body.
  promptStores_ = storing;
  promptBody_.clear();
  return Result{Result::Prompt};
}

void PhoneSession::onPromptEnd(bool send) {
  const std::string body = promptBody_;
  promptBody_.clear();
  const bool textMessage = prompt_ == Prompt::Text;
  prompt_ = Prompt::None;
  logCommand("(message of " + std::to_string(body.size()) + " characters, " + (send ? "Ctrl-Z" : "ESC") + ")");
  if (!send) return finish(ok());  // ESC: the message is dropped
  // A send marked to hang gets no final result: finish is never called, and answered_ is set
  // instead.
  if (hangThisSend_) {
    hangThisSend_ = false;
    answered_ = true;
    return;
  }
  finish(promptStores_ ? writeFinished(body, textMessage) : sendFinished(body, textMessage));
}

// Turns the typed body into one or more hex PDUs appended to pdus; any result other than OK comes
// with nothing usable appended. Bodies over 4096 characters are refused.
PhoneSession::Result PhoneSession::typedPdus(const std::string& raw, bool textMessage, bool storing,
                                             std::vector<std::string>& pdus) {
  if (raw.size() > 4096) return cms(textMessage ? 305 : 304);
  if (!textMessage) {
    const std::string hex = stripSpace(raw);
    if (!isHex(hex)) return cms(304);
    const auto bytes = pdu::leadingHexBytes(hex);
    // isHex has made bytes non-empty. Example: a first octet of 00 makes smsc 1, so 21 typed
    // octets in all match a prompt length of 20.
    const std::size_t smsc = bytes[0] + 1u;
    if (smsc >= bytes.size() || static_cast<int>(bytes.size() - smsc) != promptLength_) return cms(304);
    // A phone stores received messages too; it sends only SMS-SUBMIT.
    if (!pdu::decodeSubmit(hex) && !(storing && pdu::decodeDeliver(hex))) return cms(304);
    pdus.push_back(hex);
    return ok();
  }
  std::string text = raw;
  if (charset_ == "UCS2") {
    const std::string hex = stripSpace(raw);
    if (!isHex(hex)) return cms(305);
    // In UCS2 the typed text is hex UTF-16; in other sets, bytes that are not valid UTF-8 are read
    // as Windows-1252.
    text = pdu::ucs2::decode(pdu::leadingHexBytes(hex));
  } else if (!text::isValidUtf8(text)) {
    text = text::windows1252ToUtf8(text);
  }
  pdu::SubmitOptions o;
  o.relativeValidity = 167;
  // A long text may give several SMS-SUBMIT parts, each sent or stored on its own. The destination
  // is cleared after use.
  for (const auto& p : pdu::encodeSubmit(promptNumber_, text, o)) pdus.push_back(p.hex);
  promptNumber_.clear();
  return pdus.empty() ? cms(305) : ok();
}

PhoneSession::Result PhoneSession::sendFinished(const std::string& raw, bool textMessage) {
  std::vector<std::string> pdus;
  if (const Result r = typedPdus(raw, textMessage, false, pdus); r.kind != Result::Ok) return r;
  if (options_.failSend) return cms(500);
  for (const auto& p : pdus) {
    if (!store_.appendSent(p)) return cms(300);
    // Each part takes the next reference, wrapping from 255 to 0; the reply names only the last
    // part's reference.
    messageReference_ = (messageReference_ + 1) % 256;
    acceptedSubmit(p, messageReference_);
  }
  line("+CMGS: " + std::to_string(messageReference_));
  return ok();
}

// Stores the typed message in the second +CPMS memory. The capacity check counts every part, so a
// message that does not fit leaves the memory unchanged and gives 322. The reply gives the index
// of the last part stored.
PhoneSession::Result PhoneSession::writeFinished(const std::string& raw, bool textMessage) {
  std::vector<std::string> pdus;
  if (const Result r = typedPdus(raw, textMessage, true, pdus); r.kind != Result::Ok) return r;
  const std::string memory = memories_[1];
  int used = 0;
  const auto guard = store_.lock();
  for (const auto& s : store_.load(memory)) used += s.used() ? 1 : 0;
  if (used + static_cast<int>(pdus.size()) > capacity(memory)) return cms(322);
  const auto indices = store_.store(memory, pdus, promptStat_);
  if (!indices) return cms(300);
  line("+CMGW: " + std::to_string(indices->back()));
  return ok();
}

// AT+CMSS=<index>[,"<number>"[,<type>]]: sends a message stored in the write
// memory, to another number when one is given.
PhoneSession::Result PhoneSession::sendStored(const Command& c) {
  if (c.form == Form::Test) return ok();
  const auto args = splitArguments(c.args);
  int index = 0;
  if (c.form != Form::Set || !args || args->empty() || !parseNumber((*args)[0], index, 6))
    return cms(textMode_ ? 305 : 304);
  const std::string memory = memories_[1];
  const auto guard = store_.lock();  // read-modify-write of the memory
  auto slots = store_.load(memory);
  // Unlike +CMGR, an index past the file's end gives 321 even when it is within capacity.
  if (index < 1 || index > static_cast<int>(slots.size()) || !slots[index - 1].used()) return cms(321);
  auto submit = pdu::decodeSubmit(slots[index - 1].pdu);
  if (!submit) return cms(302);  // only stored outgoing messages can be sent
  std::string hex = slots[index - 1].pdu;
  if (args->size() > 1 && !(*args)[1].empty()) {
    // Another destination: the same user data behind a new address.
    const auto to = pdu::encodeSubmit((*args)[1], "");
    if (to.empty()) return cms(textMode_ ? 305 : 304);
    const auto original = pdu::leadingHexBytes(hex);
    const auto replacement = pdu::leadingHexBytes(to[0].hex);
    // Both start: SMSC, first octet, TP-MR, TP-DA. Splice the new TP-DA in.
    const auto daEnd = [](const std::vector<std::uint8_t>& b) {
      // End offset of TP-DA. da is the index of its digit count, after the SMSC field, the first
      // octet and TP-MR; the count and the type octet are followed by (digits + 1) / 2 octets.
      // Example: an SMSC length of 7 gives da = 10, and 11 digits end at 10 + 2 + 6 = 18.
      const std::size_t da = b[0] + 1u + 2;
      return da + 2 + (b[da] + 1u) / 2;
    };
    // Keeps the original SMSC field, first octet and TP-MR (original[0] + 3 octets), then adds the
    // replacement's TP-DA, then everything after the original TP-DA.
    std::vector<std::uint8_t> spliced(original.begin(), original.begin() + (original[0] + 3));
    const std::size_t newDa = replacement[0] + 3u;
    spliced.insert(spliced.end(), replacement.begin() + static_cast<std::ptrdiff_t>(newDa),
                   replacement.begin() + static_cast<std::ptrdiff_t>(daEnd(replacement)));
    spliced.insert(spliced.end(), original.begin() + static_cast<std::ptrdiff_t>(daEnd(original)), original.end());
    hex = pdu::toHex(spliced);
  }
  if (options_.failSend) return cms(500);
  if (!store_.appendSent(hex)) return cms(300);
  messageReference_ = (messageReference_ + 1) % 256;
  acceptedSubmit(hex, messageReference_);
  // Sending from the store turns stored unsent into stored sent; a message already sent can be
  // sent again with no status change.
  if (slots[index - 1].stat == 2) {
    slots[index - 1].stat = 3;  // stored unsent -> stored sent
    if (!store_.save(memory, slots)) return cms(300);
  }
  line("+CMSS: " + std::to_string(messageReference_));
  return ok();
}

PhoneSession::Result PhoneSession::serviceCentre(const Command& c) {
  // Falls back to the profile's centre until AT+CSCA sets one. The Read reply gives type 145 for a
  // number starting with '+' and 129 otherwise.
  const std::string number = serviceCentre_.empty() ? profile::kServiceCentre : serviceCentre_;
  if (c.form == Form::Test) return ok();
  if (c.form == Form::Read) {
    line("+CSCA: " + inQuotes(number) + "," + (number[0] == '+' ? "145" : "129"));
    return ok();
  }
  const auto args = splitArguments(c.args);
  if (c.form != Form::Set || !args || args->empty() || (*args)[0].empty()) return cms(304);
  serviceCentre_ = (*args)[0];
  return ok();
}

}  // namespace phonesim
