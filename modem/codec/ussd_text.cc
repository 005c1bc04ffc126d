/*
 * Converts USSD strings between UTF-8 and the hex forms modems use: GSM septets packed into
 * octets, and UTF-16. Each hex reader refuses input that is not whole hex octets before decoding
 * it. alphabet() maps a cell-broadcast data coding scheme to the alphabet it announces.
 */
#include "ussd_text.h"

#include <cctype>
#include <vector>

#include "dcs.h"
#include "gsm7.h"
#include "hex.h"
#include "text/utf8.h"
#include "ucs2.h"

namespace pdu::ussd {

Alphabet alphabet(int dcs) {
  // A value outside one octet falls back to GSM 7-bit.
  if (dcs < 0 || dcs > 255) return Alphabet::Gsm7;
  const unsigned group = static_cast<unsigned>(dcs) >> 4;
  if (group == 0x0 || group == 0x2 || group == 0x3) return Alphabet::Gsm7;  // languages
  // Worked example: 0x11 gives UCS2 and 0x10 gives GSM 7-bit.
  if (group == 0x1) return (dcs & 0x0F) == 0x01 ? Alphabet::Ucs2 : Alphabet::Gsm7;
  // These groups use the SMS general data coding, so dcs::interpret reads them.
  if (group >= 0x4 && group <= 0x7) return dcs::interpret(static_cast<std::uint8_t>(dcs)).alphabet;
  // Bit 2 picks 8-bit data: 0xF4 gives Data8 and 0xF0 gives GSM 7-bit.
  if (group == 0xF) return (dcs & 0x04) ? Alphabet::Data8 : Alphabet::Gsm7;
  return Alphabet::Gsm7;
}

bool isHexOctets(std::string_view s) {
  if (s.empty() || s.size() % 2 != 0) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::optional<std::string> packHex(std::string_view utf8) {
  std::vector<std::uint8_t> septets;
  for (char32_t cp : text::toUtf32(utf8)) {
    if (gsm7::septetCost(cp) == 0) return std::nullopt;
    gsm7::appendSeptets(septets, cp);
  }
  // Seven septets fill 49 of 56 bits, and the 7 spare bits would read back as an eighth septet.
  // Adding CR makes that eighth septet defined.
  if (septets.size() % 8 == 7) septets.push_back(0x0D);
  return toHex(gsm7::pack(septets));
}

std::optional<std::string> unpackHex(std::string_view hex) {
  if (!isHexOctets(hex)) return std::nullopt;
  const std::vector<std::uint8_t> octets = leadingHexBytes(hex);
  // Every 7 octets yield 8 septets, so the last one may be only fill.
  std::vector<std::uint8_t> septets = gsm7::unpack(octets, 0, octets.size() * 8 / 7);
  // Seven spare bits read as one more septet: CR by the rule, '@' when the
  // sender filled them with zeros.
  if (septets.size() % 8 == 0 && !septets.empty() && (septets.back() == 0x0D || septets.back() == 0x00))
    septets.pop_back();
  return gsm7::toUtf8(septets);
}

std::string ucs2Hex(std::string_view utf8) { return toHex(ucs2::encode(text::toUtf32(utf8))); }

std::optional<std::string> fromUcs2Hex(std::string_view hex) {
  // Each UTF-16 unit takes four hex digits.
  if (!isHexOctets(hex) || hex.size() % 4 != 0) return std::nullopt;
  return ucs2::decode(leadingHexBytes(hex));
}

}  // namespace pdu::ussd
