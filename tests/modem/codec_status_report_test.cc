// SMS-STATUS-REPORT: a published report, the outcome classes of TP-ST, the
// reports the virtual phone writes read back, and malformed input refused.
#include <gtest/gtest.h>

#include <string>

#include "status_report.h"

namespace {

using pdu::DeliveryState;

// The decoded fields are checked against one published PDU, and peekType is then run on the same
// hex, so the quick type check and the full decoder must agree on it.
TEST(StatusReportDecode, PublishedReport) {
  // A report from a Dutch network: reference 0xD7 for +31628870634, taken
  // 2011-01-11 17:59:15 +01:00, delivered two seconds later.
  std::string error;
  // error collects the decoder's reason, so a failing ASSERT_TRUE prints why the PDU was refused.
  const auto r = pdu::decodeStatusReport("07911326060032F006D70B911326880736F4111011719551401110117195714000", &error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->smsc.text, "+31626000230");
  EXPECT_EQ(r->messageReference, 0xD7);
  EXPECT_EQ(r->recipient.text, "+31628870634");
  EXPECT_EQ(r->recipient.type, pdu::kInternational);
  EXPECT_EQ(pdu::formatRfc(r->serviceCentreTime), "Tue, 11 Jan 2011 17:59:15 +0100");
  EXPECT_EQ(pdu::formatRfc(r->dischargeTime), "Tue, 11 Jan 2011 17:59:17 +0100");
  EXPECT_EQ(r->status, 0x00);
  // Status 0x00 lies in the 0x00 to 0x1F range that StatusClasses expects to be Delivered.
  EXPECT_EQ(r->state(), DeliveryState::Delivered);
  EXPECT_EQ(pdu::peekType("07911326060032F006D70B911326880736F4111011719551401110117195714000"),
            pdu::MessageType::StatusReport);
}

// Decoding must succeed even though bytes follow the status, so the decoder stops after the status
// and does not parse what comes later.
TEST(StatusReportDecode, OptionalParametersAfterTheStatusAreIgnored) {
  // TP-PI 0x00 (nothing follows) and trailing junk, as some networks send.
  const auto r = pdu::decodeStatusReport("0006010B916128214365F7212131000000002121310000000046000D0A");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->messageReference, 1);
  EXPECT_EQ(r->recipient.text, "+16821234567");
  EXPECT_EQ(r->status, 0x46);
  // 0x46 lies in the 0x40 to 0x7F range that StatusClasses expects to be Failed.
  EXPECT_EQ(r->state(), DeliveryState::Failed);
}

// The cases sit on the edges of each class: 0x00 and 0x1F delivered, 0x20 and 0x3F pending, 0x40
// up to 0xFF failed, including values with the top bit set, so any shift of a boundary in
// deliveryState fails here.
TEST(StatusReportDecode, StatusClasses) {
  const struct {
    std::uint8_t status;
    DeliveryState state;
  } kCases[] = {
      {0x00, DeliveryState::Delivered}, {0x01, DeliveryState::Delivered}, {0x1F, DeliveryState::Delivered},
      {0x20, DeliveryState::Pending},   {0x30, DeliveryState::Pending},   {0x3F, DeliveryState::Pending},
      {0x40, DeliveryState::Failed},    {0x46, DeliveryState::Failed},    {0x60, DeliveryState::Failed},
      {0x7F, DeliveryState::Failed},    {0x80, DeliveryState::Failed},    {0xFF, DeliveryState::Failed},
  };
  for (const auto& c : kCases) {
    // The cast makes the trace print a number; a uint8_t alone would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(c.status));
    EXPECT_EQ(pdu::deliveryState(c.status), c.state);
  }
}

TEST(StatusReportEncode, ReadsBackFieldForField) {
  pdu::StatusReport in;
  in.smsc = pdu::parseAddress("+6281100000");
  in.messageReference = 200;
  in.recipient = pdu::parseAddress("+6281234567");
  in.serviceCentreTime = {2026, 12, 13, 11, 40, 5, 28};
  in.dischargeTime = {2026, 12, 13, 11, 40, 6, 28};
  in.status = 0x41;
  const auto encoded = pdu::encodeStatusReport(in);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->hex, "0691261801000006C80A912618325476622131110450826221311104608241");
  // 62 hex digits are 31 octets; 24 of them are the TPDU and the rest is the service centre
  // address, which is the length AT+CMGS expects.
  EXPECT_EQ(encoded->tpduLength, 24);
  const auto out = pdu::decodeStatusReport(encoded->hex);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->messageReference, 200);
  EXPECT_EQ(out->recipient.text, "+6281234567");
  EXPECT_EQ(pdu::formatRfc(out->dischargeTime), "Sun, 13 Dec 2026 11:40:06 +0700");
  EXPECT_EQ(out->state(), DeliveryState::Failed);
  // A recipient given as words instead of a number makes encodeStatusReport return an empty
  // result; the other fields keep their defaults.
  EXPECT_FALSE(pdu::encodeStatusReport({.recipient = pdu::parseAddress("Nama Terlalu Panjang")}));
}

TEST(StatusReportDecode, MalformedInputIsRefusedWithAReason) {
  const struct {
    const char* label;
    const char* hex;
  } kCases[] = {
      {"not hex", "zz"},
      {"a deliver, not a report", "06917228195339040B917228214365F700003130805120618005D4F29C2E03"},
      {"a submit, not a report", "0001000B917228001011F100000CC8329BFD065DDF72363904"},
      {"ends after the first octet", "0006"},
      {"ends inside the recipient", "0006010B91612821"},
      {"ends inside the discharge time", "0006010B916128214365F721213100000000212131"},
      {"no status", "0006010B916128214365F72121310000000021213100000000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    std::string error;
    // A deliver or a submit must be refused, not read as a report, and every refusal must fill in
    // a reason.
    EXPECT_FALSE(pdu::decodeStatusReport(c.hex, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
