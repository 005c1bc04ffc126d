// Hex text <-> octets, as PDU lines carry them in AT PDU mode.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pdu {

// Upper-case hex, two digits per octet.
std::string toHex(std::span<const std::uint8_t> bytes);

// The octets spelled by the leading hex digits of `hex` (either case), after
// any leading whitespace. Reading stops at the first character that is not a
// hex digit, and a lone final digit is dropped: phones and modems append
// junk and line ends to PDU lines, and the decoders know from the PDU's own
// length fields where the PDU ends.
std::vector<std::uint8_t> leadingHexBytes(std::string_view hex);

}  // namespace pdu
