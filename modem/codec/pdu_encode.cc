// Encoding of SMS-SUBMIT and SMS-DELIVER PDU lines (field layout in
// pdu_codec.cc). A text is written in GSM 7-bit when every character has a
// septet, else in UCS2; a text beyond one SMS becomes concatenated parts.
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

constexpr std::uint8_t kUdhi = 0x40;
constexpr std::size_t kMaxParts = 255;  // the concatenation element's total is one octet

// The text cut into parts, with the alphabet chosen for it.
struct Plan {
  Alphabet alphabet;
  std::vector<std::u32string> parts;
};

Plan plan(std::string_view utf8Text, bool forceUcs2, bool sixteenBitReference) {
  const std::u32string text = text::toUtf32(utf8Text);
  const Alphabet alphabet = !forceUcs2 && split::fitsGsm7(text) ? Alphabet::Gsm7 : Alphabet::Ucs2;
  const std::size_t single = alphabet == Alphabet::Gsm7 ? 160 : 70;
  std::size_t perPart = alphabet == Alphabet::Gsm7 ? 153 : 67;
  if (sixteenBitReference) perPart -= 1;
  return {alphabet, split::parts(text, alphabet, single, perPart)};
}

// TP-UDL and TP-UD of one part.
std::vector<std::uint8_t> userData(Alphabet alphabet, const std::u32string& part,
                                   const std::vector<std::uint8_t>& header) {
  if (alphabet == Alphabet::Gsm7) {
    std::vector<std::uint8_t> septets;
    for (char32_t cp : part) gsm7::appendSeptets(septets, cp);
    return user_data::encodeSeptets(header, septets);
  }
  return user_data::encodeOctets(header, ucs2::encode(part));
}

void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

Pdu finish(const std::vector<std::uint8_t>& smsc, const std::vector<std::uint8_t>& tpdu) {
  std::vector<std::uint8_t> all = smsc;
  append(all, tpdu);
  return Pdu{toHex(all), static_cast<int>(tpdu.size())};
}

std::vector<std::uint8_t> headerFor(const Plan& p, std::size_t index, std::uint16_t reference,
                                    bool sixteenBit) {
  if (p.parts.size() == 1) return {};
  return user_data::concatHeader(Concat{reference, static_cast<std::uint8_t>(p.parts.size()),
                                        static_cast<std::uint8_t>(index + 1), sixteenBit});
}

}  // namespace

std::vector<Pdu> encodeSubmit(std::string_view destination, std::string_view utf8Text,
                              const SubmitOptions& options) {
  const Address to = parseAddress(destination);
  if (address::isAlphanumeric(to.type)) return {};
  const auto da = address::encode(to);
  const auto smsc = address::encodeSmsc(parseAddress(options.smsc));
  if (!da || !smsc) return {};
  const Plan p = plan(utf8Text, false, options.sixteenBitReference);
  if (p.parts.size() > kMaxParts) return {};

  std::uint8_t first = 0x01;
  if (options.relativeValidity) first |= 0x10;
  if (options.requestStatusReport) first |= 0x20;
  if (p.parts.size() > 1) first |= kUdhi;

  std::vector<Pdu> out;
  for (std::size_t i = 0; i < p.parts.size(); ++i) {
    std::vector<std::uint8_t> tpdu{first, 0x00};
    append(tpdu, *da);
    tpdu.push_back(0x00);
    tpdu.push_back(dcs::make(p.alphabet, options.flash));
    if (options.relativeValidity) tpdu.push_back(*options.relativeValidity);
    append(tpdu, userData(p.alphabet, p.parts[i],
                          headerFor(p, i, options.concatReference, options.sixteenBitReference)));
    out.push_back(finish(*smsc, tpdu));
  }
  return out;
}

std::vector<Pdu> encodeDeliver(std::string_view originator, std::string_view utf8Text,
                               const DeliverOptions& options) {
  const auto oa = address::encode(parseAddress(originator));
  const auto smsc = address::encodeSmsc(parseAddress(options.smsc));
  if (!oa || !smsc) return {};
  const Plan p = plan(utf8Text, options.forceUcs2, options.sixteenBitReference);
  if (p.parts.size() > kMaxParts) return {};

  // Bit 2 set: no more messages waiting at the centre, as networks send it.
  std::uint8_t first = 0x04;
  if (p.parts.size() > 1) first |= kUdhi;
  const auto scts = timestamp::encode(options.time);

  std::vector<Pdu> out;
  for (std::size_t i = 0; i < p.parts.size(); ++i) {
    std::vector<std::uint8_t> tpdu{first};
    append(tpdu, *oa);
    tpdu.push_back(0x00);
    tpdu.push_back(dcs::make(p.alphabet, options.flash));
    append(tpdu, scts);
    append(tpdu, userData(p.alphabet, p.parts[i],
                          headerFor(p, i, options.concatReference, options.sixteenBitReference)));
    out.push_back(finish(*smsc, tpdu));
  }
  return out;
}

}  // namespace pdu
