/*
 * Decodes and encodes SMS-STATUS-REPORT PDUs given as hex. Decoding reads the fields strictly in
 * wire order through one ByteReader, handing the address and time-stamp fields to their own
 * decoders. Encoding builds the TPDU, then puts the service-centre field in front.
 */
#include "status_report.h"

#include "address.h"
#include "byte_reader.h"
#include "hex.h"
#include "timestamp.h"

namespace pdu {

DeliveryState deliveryState(std::uint8_t status) {
  // Worked example: 0x20 is Pending and 0x45 is Failed. Values above 0x7F also fall to Failed.
  if (status <= 0x1F) return DeliveryState::Delivered;
  if (status <= 0x3F) return DeliveryState::Pending;
  return DeliveryState::Failed;
}

std::optional<StatusReport> decodeStatusReport(std::string_view hex, std::string* error) {
  // Sets the reason only when the caller asked for one.
  const auto fail = [&](const char* why) -> std::optional<StatusReport> {
    if (error) *error = why;
    return std::nullopt;
  };
  const auto bytes = leadingHexBytes(hex);
  if (bytes.empty()) return fail("not a hex PDU");
  ByteReader r(bytes);
  StatusReport s;
  // These helpers write their own reason into error, so the code returns without calling fail.
  if (!address::decodeSmsc(r, s.smsc, error)) return std::nullopt;
  if (!r.byte(s.firstOctet)) return fail("PDU ends after the service-centre field");
  // The two low bits are the message type; 2 marks a status report.
  if ((s.firstOctet & 0x03) != 2) return fail("not an SMS-STATUS-REPORT");
  if (!r.byte(s.messageReference)) return fail("PDU ends before its message reference");
  if (!address::decode(r, s.recipient, error)) return std::nullopt;
  if (!timestamp::decode(r, s.serviceCentreTime, error)) return std::nullopt;
  if (!timestamp::decode(r, s.dischargeTime, error)) return std::nullopt;
  if (!r.byte(s.status)) return fail("PDU ends before its status");
  return s;  // the optional parameters after TP-ST carry nothing we use
}

std::optional<Pdu> encodeStatusReport(const StatusReport& report) {
  const auto ra = address::encode(report.recipient);
  const auto smsc = address::encodeSmsc(report.smsc);
  // Fails when either address cannot be written.
  if (!ra || !smsc) return std::nullopt;
  // Forces the type bits to 2 and keeps the other bits. The default 0x06 stays 0x06, while 0x01
  // becomes 0x02.
  std::vector<std::uint8_t> tpdu{static_cast<std::uint8_t>((report.firstOctet & ~0x03) | 0x02),
                                 report.messageReference};
  tpdu.insert(tpdu.end(), ra->begin(), ra->end());
  for (const Timestamp* t : {&report.serviceCentreTime, &report.dischargeTime}) {
    const auto octets = timestamp::encode(*t);
    tpdu.insert(tpdu.end(), octets.begin(), octets.end());
  }
  tpdu.push_back(report.status);
  std::vector<std::uint8_t> all = *smsc;
  all.insert(all.end(), tpdu.begin(), tpdu.end());
  // The length counts only the TPDU, not the service-centre octets in front of it.
  return Pdu{toHex(all), static_cast<int>(tpdu.size())};
}

}  // namespace pdu
