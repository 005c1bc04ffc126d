// Encoding of SMS-SUBMIT and SMS-DELIVER PDU lines (field layout in
// pdu_codec.cc). A text is written in GSM 7-bit when every character has a
// septet, else in UCS2; a text beyond one SMS becomes concatenated parts.
#include <algorithm>
#include <optional>

#include "address.h"
#include "dcs.h"
#include "gsm7.h"
#include "hex.h"
#include "pdu_codec.h"
#include "split.h"
#include "text/utf8.h"
#include "timestamp.h"
#include "ucs2.h"
#include "user_data.h"

namespace pdu {
namespace {

// Bit 6 of the first octet (TP-UDHI) is set when the user data starts with a header.
constexpr std::uint8_t kUdhi = 0x40;
constexpr std::size_t kMaxParts = 255;  // the concatenation element's total is one octet

// The user data of each part, ready to be packed: septets for GSM 7-bit,
// octets for UCS2 and 8-bit data.
struct Plan {
  // Decides how the payloads are packed and which DCS is written for every part.
  Alphabet alphabet;
  // Holds one entry per part in send order; the number of entries becomes the concatenation total.
  std::vector<std::vector<std::uint8_t>> payloads;
};

Plan textPlan(std::string_view utf8Text, bool forceUcs2, bool sixteenBitReference) {
  const std::u32string text = text::toUtf32(utf8Text);
  // Chooses UCS2 when forceUcs2 is set or any character lacks a GSM septet; SUBMIT always passes
  // false.
  const Alphabet alphabet = !forceUcs2 && split::fitsGsm7(text) ? Alphabet::Gsm7 : Alphabet::Ucs2;
  // 160 septets or 70 UCS2 characters fill 140 octets when there is no header.
  const std::size_t single = alphabet == Alphabet::Gsm7 ? 160 : 70;
  // A six-octet concatenation header takes 48 bits, plus 1 fill bit, so 7 septets (160-7 = 153),
  // or 6 octets ((140-6)/2 = 67). A 16-bit reference adds one octet, which costs one more septet
  // or character.
  std::size_t perPart = alphabet == Alphabet::Gsm7 ? 153 : 67;
  if (sixteenBitReference) perPart -= 1;
  Plan p{alphabet, {}};
  for (const auto& part : split::parts(text, alphabet, single, perPart)) {
    if (alphabet == Alphabet::Ucs2) {
      // GSM parts stay unpacked septets; each is packed in userData once its header is known.
      p.payloads.push_back(ucs2::encode(part));
      continue;
    }
    std::vector<std::uint8_t> septets;
    // appendSeptets expands each extension character into two septets here.
    for (char32_t cp : part) gsm7::appendSeptets(septets, cp);
    p.payloads.push_back(std::move(septets));
  }
  return p;
}

Plan dataPlan(std::span<const std::uint8_t> data, bool sixteenBitReference) {
  Plan p{Alphabet::Data8, {}};
  // 134 is 140 minus the six-octet concatenation header; with a 16-bit reference the header is
  // seven octets.
  const std::size_t perPart = sixteenBitReference ? 133 : 134;
  // Up to 140 octets fit one SMS with no header, and empty data also gives a single empty payload.
  if (data.size() <= 140) {
    p.payloads.emplace_back(data.begin(), data.end());
    return p;
  }
  for (std::size_t at = 0; at < data.size(); at += perPart) {
    // The last chunk takes what is left: 300 octets become 134, 134 and 32.
    const auto chunk = data.subspan(at, std::min(perPart, data.size() - at));
    p.payloads.emplace_back(chunk.begin(), chunk.end());
  }
  return p;
}

// TP-UDL and TP-UD of part `index`, with the concatenation element when the
// message has several parts.
std::vector<std::uint8_t> userData(const Plan& p, std::size_t index, std::uint16_t reference,
                                   bool sixteenBit) {
  std::vector<std::uint8_t> header;
  // A single-part message carries no header at all, and its first octet then has no UDHI bit
  // either.
  if (p.payloads.size() > 1)
    header = user_data::concatHeader(Concat{reference, static_cast<std::uint8_t>(p.payloads.size()),
                                            static_cast<std::uint8_t>(index + 1), sixteenBit});
  if (p.alphabet == Alphabet::Gsm7) return user_data::encodeSeptets(header, p.payloads[index]);
  return user_data::encodeOctets(header, p.payloads[index]);
}

void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

Pdu finish(const std::vector<std::uint8_t>& smsc, const std::vector<std::uint8_t>& tpdu) {
  std::vector<std::uint8_t> all = smsc;
  append(all, tpdu);
  // tpduLength leaves out the SMSC octets, matching the count AT+CMGS expects.
  return Pdu{toHex(all), static_cast<int>(tpdu.size())};
}

std::vector<Pdu> submitParts(const Plan& p, std::string_view destination, const SubmitOptions& options) {
  const Address to = parseAddress(destination);
  // A destination that parses as a name cannot be sent to, so the message is rejected before
  // anything is encoded.
  if (address::isAlphanumeric(to.type)) return {};
  const auto da = address::encode(to);
  const auto smsc = address::encodeSmsc(parseAddress(options.smsc));
  // Any failure yields an empty vector, never a partial set of parts.
  if (!da || !smsc || p.payloads.size() > kMaxParts) return {};

  std::uint8_t first = 0x01;
  // Bits 4-3 = 10 mark a relative validity period. Default options give 0xFF, which
  // validityMinutes reads as 255-192 = 63 weeks.
  if (options.relativeValidity) first |= 0x10;
  if (options.requestStatusReport) first |= 0x20;
  if (p.payloads.size() > 1) first |= kUdhi;

  std::vector<Pdu> out;
  for (std::size_t i = 0; i < p.payloads.size(); ++i) {
    std::vector<std::uint8_t> tpdu{first, 0x00};  // TP-MR 0: the phone assigns it
    append(tpdu, *da);
    // TP-PID 0x00.
    tpdu.push_back(0x00);
    tpdu.push_back(dcs::make(p.alphabet, options.flash));
    // Written only when bit 4 was set above, so the field and the VPF bits always agree.
    if (options.relativeValidity) tpdu.push_back(*options.relativeValidity);
    // Every part gets the same options.concatReference, so the receiver can join them.
    append(tpdu, userData(p, i, options.concatReference, options.sixteenBitReference));
    out.push_back(finish(*smsc, tpdu));
  }
  return out;
}

std::vector<Pdu> deliverParts(const Plan& p, std::string_view originator, const DeliverOptions& options) {
  // Unlike submitParts, this accepts an alphanumeric originator and writes it as packed GSM text.
  const auto oa = address::encode(parseAddress(originator));
  const auto smsc = address::encodeSmsc(parseAddress(options.smsc));
  if (!oa || !smsc || p.payloads.size() > kMaxParts) return {};

  // Bit 2 set: no more messages waiting at the centre, as networks send it.
  std::uint8_t first = 0x04;
  if (p.payloads.size() > 1) first |= kUdhi;
  // Encoded once, so every part carries the same service-centre time stamp.
  const auto scts = timestamp::encode(options.time);

  std::vector<Pdu> out;
  for (std::size_t i = 0; i < p.payloads.size(); ++i) {
    std::vector<std::uint8_t> tpdu{first};
    append(tpdu, *oa);
    // TP-PID 0x00.
    tpdu.push_back(0x00);
    tpdu.push_back(dcs::make(p.alphabet, options.flash));
    // The time stamp sits where SUBMIT has its validity period, and DELIVER has no TP-MR before
    // the address.
    append(tpdu, scts);
    append(tpdu, userData(p, i, options.concatReference, options.sixteenBitReference));
    out.push_back(finish(*smsc, tpdu));
  }
  return out;
}

}  // namespace

std::vector<Pdu> encodeSubmit(std::string_view destination, std::string_view utf8Text,
                              const SubmitOptions& options) {
  // Submit text never forces UCS2; only DeliverOptions offers that.
  return submitParts(textPlan(utf8Text, false, options.sixteenBitReference), destination, options);
}

std::vector<Pdu> encodeSubmitData(std::string_view destination, std::span<const std::uint8_t> data,
                                  const SubmitOptions& options) {
  return submitParts(dataPlan(data, options.sixteenBitReference), destination, options);
}

std::vector<Pdu> encodeDeliver(std::string_view originator, std::string_view utf8Text,
                               const DeliverOptions& options) {
  return deliverParts(textPlan(utf8Text, options.forceUcs2, options.sixteenBitReference), originator, options);
}

std::vector<Pdu> encodeDeliverData(std::string_view originator, std::span<const std::uint8_t> data,
                                   const DeliverOptions& options) {
  // forceUcs2 plays no part here, since dataPlan always picks 8-bit data.
  return deliverParts(dataPlan(data, options.sixteenBitReference), originator, options);
}

}  // namespace pdu
