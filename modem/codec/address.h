// Address fields of a PDU (TS 23.040 9.1.2.5) and the service-centre field
// (TS 24.011 8.2.5.1).
//
//   TP-OA / TP-DA: length (digits, or semi-octets for alphanumeric), type of
//                  address, digits as swapped semi-octets padded with F, or
//                  packed GSM 7-bit text for alphanumeric (type 0xD0).
//   SMSC:          length in octets counting the type octet, type, digits;
//                  "00" means none (the phone's stored centre).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "pdu_codec.h"

namespace pdu::address {

// Whether the type octet says the address is GSM 7-bit text.
inline bool isAlphanumeric(std::uint8_t type) { return (type & 0x70) == 0x50; }

// TP-OA/TP-DA octets; nullopt when the text cannot be written in that field
// (no digits, more than 20 digits, a character that is not a digit, '*' or
// '#', or an alphanumeric name beyond 11 GSM characters).
std::optional<std::vector<std::uint8_t>> encode(const Address& a);

// The service-centre field; an empty text gives "00".
std::optional<std::vector<std::uint8_t>> encodeSmsc(const Address& a);

// Reads a TP-OA/TP-DA field; false with a reason when the input ends early.
[[nodiscard]] bool decode(ByteReader& r, Address& out, std::string* error);

// Reads the service-centre field at the start of a PDU line.
[[nodiscard]] bool decodeSmsc(ByteReader& r, Address& out, std::string* error);

}  // namespace pdu::address
