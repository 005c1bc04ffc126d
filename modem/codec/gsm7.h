// The GSM 7-bit default alphabet (3GPP TS 23.038) with its extension table,
// and the packing of septets into octets.
//
// Traps this table gets right and hand-made tables often do not: '@' is
// septet 0x00, '$' is 0x02, '_' is 0x11, 0x24 is the currency sign U+00A4,
// and the backtick has no septet at all. The extension characters (form feed,
// ^ { } \ [ ~ ] | and the euro sign) are ESC (0x1B) followed by one septet,
// so they cost two septets each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pdu::gsm7 {

inline constexpr std::uint8_t kEscape = 0x1B;

// Septets needed for `cp`: 1 for the default table, 2 for the extension
// table, 0 when the character cannot be written in GSM 7-bit.
int septetCost(char32_t cp);

// Appends the septet(s) for `cp`; REQUIRES: septetCost(cp) > 0.
void appendSeptets(std::vector<std::uint8_t>& septets, char32_t cp);

// UTF-8 text of a septet sequence. An escape followed by a septet that has
// no extension character stands for that septet's default character, and a
// final lone escape becomes a space, as receiving phones show them.
std::string toUtf8(std::span<const std::uint8_t> septets);

// Packs septets (each below 0x80) into octets, least significant bits first,
// after `fillBits` zero bits (0..6): the padding that aligns text following a
// user data header to a septet boundary.
std::vector<std::uint8_t> pack(std::span<const std::uint8_t> septets, int fillBits = 0);

// Reads `count` septets starting at bit `bitOffset` of `octets`.
// REQUIRES: bitOffset + 7 * count <= 8 * octets.size().
std::vector<std::uint8_t> unpack(std::span<const std::uint8_t> octets, std::size_t bitOffset,
                                 std::size_t count);

}  // namespace pdu::gsm7
