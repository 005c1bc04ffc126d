// TP-SCTS, the service-centre time stamp (TS 23.040 9.2.3.11): seven octets
// YY MM DD hh mm ss TZ, each holding two decimal digits with the units digit
// in the high nibble. TZ counts quarter hours from UTC; bit 3 of the octet is
// its sign ("80" is +2 h, "23" is +8 h, "2B" is -8 h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "pdu_codec.h"

namespace pdu::timestamp {

// Seven octets; the year is written modulo 100, the zone clamped to
// +-79 quarter hours, the field it can hold.
std::vector<std::uint8_t> encode(const Timestamp& t);

// Reads seven octets. A digit above 9 is kept as its value rather than
// refused, so a phone's odd stamp never costs the message.
[[nodiscard]] bool decode(ByteReader& r, Timestamp& out, std::string* error);

}  // namespace pdu::timestamp
