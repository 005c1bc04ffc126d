// Decoding of PDU lines. Fields are read in the order TS 23.040 lays them
// out, each through a ByteReader that checks what is left before reading:
//
//   SMS-DELIVER  SMSC | first octet | TP-OA | TP-PID | TP-DCS | TP-SCTS (7)
//                | TP-UDL | TP-UD
//   SMS-SUBMIT   SMSC | first octet | TP-MR | TP-DA | TP-PID | TP-DCS
//                | TP-VP (0, 1 or 7 octets per VPF) | TP-UDL | TP-UD
//
//   first octet  bits 0-1 type (00 deliver, 01 submit, 10 status report),
//                bit 2 more-messages / reject-duplicates, bits 3-4 VPF
//                (submit: 10 relative, 01 enhanced, 11 absolute), bit 5
//                status report, bit 6 UDHI, bit 7 reply path
//
// Octets after the user data are ignored: devices append junk.
#include "pdu_codec.h"

#include "address.h"
#include "byte_reader.h"
#include "dcs.h"
#include "hex.h"
#include "timestamp.h"
#include "user_data.h"

namespace pdu {
namespace {

constexpr std::uint8_t kUdhi = 0x40;

bool setError(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

int validityMinutes(std::uint8_t v) {
  if (v <= 143) return (v + 1) * 5;
  if (v <= 167) return 12 * 60 + (v - 143) * 30;
  if (v <= 196) return (v - 166) * 24 * 60;
  return (v - 192) * 7 * 24 * 60;
}

MessageType peekType(std::string_view hex) {
  const auto bytes = leadingHexBytes(hex);
  ByteReader r(bytes);
  Address smsc;
  std::uint8_t first = 0;
  if (!address::decodeSmsc(r, smsc, nullptr) || !r.byte(first)) return MessageType::Unknown;
  switch (first & 0x03) {
    case 0: return MessageType::Deliver;
    case 1: return MessageType::Submit;
    case 2: return MessageType::StatusReport;
    default: return MessageType::Unknown;
  }
}

std::optional<Deliver> decodeDeliver(std::string_view hex, std::string* error) {
  const auto bytes = leadingHexBytes(hex);
  if (bytes.empty()) {
    setError(error, "not a hex PDU");
    return std::nullopt;
  }
  ByteReader r(bytes);
  Deliver d;
  if (!address::decodeSmsc(r, d.smsc, error)) return std::nullopt;
  if (!r.byte(d.firstOctet)) {
    setError(error, "PDU ends after the service-centre field");
    return std::nullopt;
  }
  if ((d.firstOctet & 0x03) != 0) {
    setError(error, "not an SMS-DELIVER");
    return std::nullopt;
  }
  if (!address::decode(r, d.originator, error)) return std::nullopt;
  if (!r.byte(d.pid) || !r.byte(d.dcs)) {
    setError(error, "PDU ends before its coding scheme");
    return std::nullopt;
  }
  const dcs::Coding coding = dcs::interpret(d.dcs);
  d.messageClass = coding.messageClass;
  if (!timestamp::decode(r, d.serviceCentreTime, error)) return std::nullopt;
  if (!user_data::decode(r, coding, (d.firstOctet & kUdhi) != 0, d.ud, error)) return std::nullopt;
  return d;
}

std::optional<Submit> decodeSubmit(std::string_view hex, std::string* error) {
  const auto bytes = leadingHexBytes(hex);
  if (bytes.empty()) {
    setError(error, "not a hex PDU");
    return std::nullopt;
  }
  ByteReader r(bytes);
  Submit s;
  if (!address::decodeSmsc(r, s.smsc, error)) return std::nullopt;
  if (!r.byte(s.firstOctet)) {
    setError(error, "PDU ends after the service-centre field");
    return std::nullopt;
  }
  if ((s.firstOctet & 0x03) != 1) {
    setError(error, "not an SMS-SUBMIT");
    return std::nullopt;
  }
  if (!r.byte(s.messageReference)) {
    setError(error, "PDU ends before its message reference");
    return std::nullopt;
  }
  if (!address::decode(r, s.destination, error)) return std::nullopt;
  if (!r.byte(s.pid) || !r.byte(s.dcs)) {
    setError(error, "PDU ends before its coding scheme");
    return std::nullopt;
  }
  const dcs::Coding coding = dcs::interpret(s.dcs);
  s.messageClass = coding.messageClass;
  std::span<const std::uint8_t> validity;
  switch ((s.firstOctet >> 3) & 0x03) {
    case 2:
      if (!r.take(1, validity)) {
        setError(error, "validity period cut short");
        return std::nullopt;
      }
      s.relativeValidity = validity[0];
      break;
    case 1:
    case 3:
      if (!r.take(7, validity)) {
        setError(error, "validity period cut short");
        return std::nullopt;
      }
      break;
    default:
      break;
  }
  if (!user_data::decode(r, coding, (s.firstOctet & kUdhi) != 0, s.ud, error)) return std::nullopt;
  return s;
}

}  // namespace pdu
