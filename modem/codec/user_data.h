// TP-UDL and TP-UD (TS 23.040 9.2.3.16, 9.2.3.24): the length, the optional
// user data header (when the first octet's UDHI bit is set) and the text.
//
//   UDL   septets for GSM 7-bit (header included, rounded up to whole
//         septets), octets for 8-bit and UCS2
//   UDH   UDHL, then elements IEI IEL data...; 0x00 = concatenation with an
//         8-bit reference (ref, total, sequence), 0x08 = the same with a
//         16-bit reference
//   text  for GSM 7-bit, starts on the first septet boundary after the
//         header: (7 - (UDHL + 1) mod 7) mod 7 fill bits
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "dcs.h"
#include "pdu_codec.h"

namespace pdu::user_data {

// Reads UDL and the user data it announces; octets after them are left
// unread. False with a reason when the data is shorter than its length or
// the header is inconsistent.
[[nodiscard]] bool decode(ByteReader& r, const dcs::Coding& coding, bool hasHeader, UserData& out,
                          std::string* error);

// UDL followed by the user data: `header` (elements, without UDHL; empty for
// none) and GSM septets. REQUIRES: header.size() < 140.
std::vector<std::uint8_t> encodeSeptets(std::span<const std::uint8_t> header,
                                        std::span<const std::uint8_t> septets);

// UDL followed by the user data for 8-bit or UCS2 octets.
std::vector<std::uint8_t> encodeOctets(std::span<const std::uint8_t> header,
                                       std::span<const std::uint8_t> octets);

// The concatenation element for one part.
std::vector<std::uint8_t> concatHeader(const Concat& c);

}  // namespace pdu::user_data
