// The strings of USSD (AT+CUSD), as modems pass them on the AT line:
//
//   plain text      "*888#", "Sisa pulsa Rp 25.000" (the character set in force)
//   7-bit packed    "AA180C3602" for "*888#": GSM septets packed into octets,
//                   in hex, as many USB modems want requests and give replies
//   UCS2            "00530069007300610020..." hex UTF-16 (DCS 72, or any DCS
//                   while AT+CSCS="UCS2")
//
// The data coding scheme of USSD is the cell broadcast one (TS 23.038
// section 5): 15 is GSM 7-bit without a language, 72 UCS2.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pdu_codec.h"

namespace pdu::ussd {

inline constexpr int kDcsGsm7 = 15;
inline constexpr int kDcsUcs2 = 72;

// The alphabet a USSD data coding scheme announces; GSM 7-bit for the
// language groups and the reserved values.
Alphabet alphabet(int dcs);

// Hex of the packed GSM septets of `utf8`; nullopt when a character has no
// GSM septet. Seven spare bits at the end are filled with CR, not with the
// zero septet '@' (TS 23.038 section 6.1.2.3.1).
std::optional<std::string> packHex(std::string_view utf8);

// UTF-8 text of packed septets in hex; nullopt when `hex` is not whole hex
// octets. A final CR or '@' that only fills the last octet is dropped.
std::optional<std::string> unpackHex(std::string_view hex);

// Hex UTF-16 of `utf8`, and back (nullopt when not whole hex code units).
std::string ucs2Hex(std::string_view utf8);
std::optional<std::string> fromUcs2Hex(std::string_view hex);

// Whether `s` is non-empty hex in whole octets.
bool isHexOctets(std::string_view s);

}  // namespace pdu::ussd
