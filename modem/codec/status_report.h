// SMS-STATUS-REPORT (TS 23.040 9.2.2.3): what the service centre sends back
// for a submitted message that asked for a report (bit 5 of its first octet).
//
//   SMSC | first octet (type 10) | TP-MR | TP-RA | TP-SCTS (7) | TP-DT (7)
//   | TP-ST | [TP-PI, TP-PID, TP-DCS, TP-UDL, TP-UD: optional, ignored]
//
// TP-MR is the reference the phone answered with +CMGS: for that submit;
// TP-RA the recipient; TP-SCTS when the centre took the message; TP-DT when
// it was delivered or given up; TP-ST the outcome.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pdu_codec.h"

namespace pdu {

// What a report's TP-ST says, reduced to what a person needs to know.
enum class DeliveryState : std::uint8_t {
  Delivered,  // 0x00-0x1F: the transaction completed
  Pending,    // 0x20-0x3F: temporary error, the centre keeps trying
  Failed,     // 0x40-0x7F: permanent error, or temporary and the centre gave up; reserved values too
};

DeliveryState deliveryState(std::uint8_t status);

struct StatusReport {
  Address smsc;
  std::uint8_t firstOctet = 0x06;
  std::uint8_t messageReference = 0;
  Address recipient;
  Timestamp serviceCentreTime;  // when the centre took the message
  Timestamp dischargeTime;      // when it was delivered (or given up)
  std::uint8_t status = 0;
  DeliveryState state() const { return deliveryState(status); }
};

std::optional<StatusReport> decodeStatusReport(std::string_view hex, std::string* error = nullptr);

// The PDU line of a report, service-centre field included (for the virtual
// phone); nullopt when the recipient cannot be written in an address field.
std::optional<Pdu> encodeStatusReport(const StatusReport& report);

}  // namespace pdu
