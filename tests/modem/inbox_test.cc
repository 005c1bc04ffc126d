// Reading a PDU listing and joining concatenated parts, with published PDUs
// and parts made by the codec.
#include "inbox.h"

#include <gtest/gtest.h>

#include "pdu_codec.h"

namespace smsmodem {
namespace {

// Published SMS-DELIVER test vectors.
const char* kTest2 = "06917228195339040B917228214365F700003130805120618005D4F29C2E03";
const char* kInternetSms =
    "07919730071111F10414D04937BD2C7797E9D3E614000811309291024061080442043504410442";

std::string header(int index, int stat, const std::string& pdu, const std::string& alpha = "") {
  const int smsc = std::stoi(pdu.substr(0, 2), nullptr, 16);
  const int length = static_cast<int>(pdu.size() / 2) - 1 - smsc;
  return "+CMGL: " + std::to_string(index) + "," + std::to_string(stat) + "," + alpha + "," +
         std::to_string(length);
}

TEST(Listing, ReadsHeadersAndPdus) {
  const std::vector<std::string> lines = {
      header(1, 1, kTest2), kTest2,
      header(2, 0, kInternetSms, "\"a, b\""), kInternetSms,
  };
  ListingParse p = parseCmglPdu(lines);
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_TRUE(p.skipped.empty());
  EXPECT_EQ(p.entries[0].index, 1);
  EXPECT_EQ(p.entries[0].stat, 1);
  EXPECT_EQ(p.entries[1].index, 2);
  EXPECT_EQ(p.entries[1].stat, 0);

  Assembly a = assembleInbox(p.entries);
  ASSERT_EQ(a.messages.size(), 2u);
  EXPECT_EQ(a.messages[0].phone, "+27821234567");
  EXPECT_EQ(a.messages[0].smsc, "+2782913593");
  EXPECT_EQ(a.messages[0].text, "Test2");
  EXPECT_EQ(a.messages[0].timestampRfc, "Fri, 08 Mar 2013 15:02:16 +0200");
  EXPECT_EQ(a.messages[1].phone, "InternetSMS");
  EXPECT_EQ(a.messages[1].text, "тест");
  EXPECT_TRUE(a.messages[1].unread);
}

TEST(Listing, SkipsWhatItCannotReadAndKeepsTheRest) {
  const std::string truncated = std::string(kTest2).substr(0, 30);
  const std::vector<std::string> lines = {
      header(1, 1, kTest2), truncated,                         // shorter than announced
      "+CMGL: x,1,,23", kTest2,                                // unreadable header
      header(3, 1, kTest2),                                    // no PDU line
      header(4, 1, kTest2), std::string(kTest2) + "  FF junk", // trailing junk is cut
      "garbage line",
      "+CMGL: 5,1,,10", "0011000B916407281553F80000AA0AE8329BFD4697D9EC37",  // not a deliver
      "+CMGL: 6,1,,12", "00040B91FFFFFFFFFFFFFF0000",          // cut after the address
  };
  ListingParse p = parseCmglPdu(lines);
  Assembly a = assembleInbox(p.entries);
  ASSERT_EQ(a.messages.size(), 1u);
  EXPECT_EQ(a.messages[0].indices, std::vector<int>{4});
  EXPECT_EQ(a.messages[0].text, "Test2");
  EXPECT_GE(p.skipped.size() + a.skipped.size(), 4u);
}

std::vector<std::string> listingOf(const std::vector<pdu::Pdu>& parts, int firstIndex) {
  std::vector<std::string> lines;
  int i = firstIndex;
  for (const auto& p : parts) {
    lines.push_back("+CMGL: " + std::to_string(i++) + ",0,," + std::to_string(p.tpduLength));
    lines.push_back(p.hex);
  }
  return lines;
}

TEST(Assembly, JoinsPartsInSequenceOrderAndKeepsIncompleteOnesBack) {
  const std::string longText(400, 'x');
  pdu::DeliverOptions o;
  o.concatReference = 7;
  auto whole = pdu::encodeDeliver("+6281234567", longText + "A", o);
  ASSERT_EQ(whole.size(), 3u);
  o.concatReference = 8;
  auto broken = pdu::encodeDeliver("+6281234567", longText + "B", o);
  o.concatReference = 9;
  o.forceUcs2 = true;
  auto ucs2 = pdu::encodeDeliver("+6289", "😀 Grüße " + std::string(100, 'y'), o);
  ASSERT_EQ(ucs2.size(), 2u);

  std::vector<std::string> lines;
  // Parts out of order, one part of `broken` missing.
  for (const auto& l : listingOf({whole[2], whole[0]}, 1)) lines.push_back(l);
  for (const auto& l : listingOf({broken[0], broken[1]}, 3)) lines.push_back(l);
  for (const auto& l : listingOf({ucs2[1], ucs2[0], whole[1]}, 5)) lines.push_back(l);

  Assembly a = assembleInbox(parseCmglPdu(lines).entries);
  ASSERT_EQ(a.messages.size(), 2u);
  EXPECT_EQ(a.messages[0].text, longText + "A");
  EXPECT_EQ(a.messages[0].indices.size(), 3u);
  EXPECT_EQ(a.messages[1].text, "😀 Grüße " + std::string(100, 'y'));
  EXPECT_EQ(a.incompleteIndices, (std::vector<int>{3, 4}));
}

// Two long messages of one sender under one concatenation reference, their
// parts listed in several orders: each is joined from its own parts only.
TEST(Assembly, TwoLongMessagesUnderOneReferenceStayApart) {
  pdu::DeliverOptions o;
  o.concatReference = 42;
  o.time = {2024, 5, 1, 10, 0, 0, 28};
  const auto a = pdu::encodeDeliver("+6281234567", std::string(200, 'a'), o);
  o.time = {2024, 5, 1, 10, 5, 0, 28};
  const auto b = pdu::encodeDeliver("+6281234567", std::string(200, 'b'), o);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);

  struct Case {
    const char* name;
    std::vector<pdu::Pdu> listed;  // stored at indices 1, 2, ...
    std::vector<int> aIndices, bIndices, incomplete;
  };
  const Case cases[] = {
      {"one after the other", {a[0], a[1], b[0], b[1]}, {1, 2}, {3, 4}, {}},
      {"interleaved", {a[0], b[0], a[1], b[1]}, {1, 3}, {2, 4}, {}},
      {"nested", {a[0], b[0], b[1], a[1]}, {1, 4}, {2, 3}, {}},
      {"second part first", {b[1], a[0], b[0], a[1]}, {2, 4}, {1, 3}, {}},
      {"the other still incomplete", {a[0], b[0], a[1]}, {1, 3}, {}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Assembly got = assembleInbox(parseCmglPdu(listingOf(c.listed, 1)).entries);
    std::vector<int> aIndices, bIndices;
    for (const InboxMessage& m : got.messages) {
      ASSERT_TRUE(m.text == std::string(200, 'a') || m.text == std::string(200, 'b')) << m.text;
      (m.text[0] == 'a' ? aIndices : bIndices) = m.indices;
    }
    EXPECT_EQ(aIndices, c.aIndices);
    EXPECT_EQ(bIndices, c.bIndices);
    EXPECT_EQ(got.incompleteIndices, c.incomplete);
  }
}

TEST(Assembly, FlashMessagesAreMarked) {
  pdu::DeliverOptions o;
  o.flash = true;
  auto parts = pdu::encodeDeliver("+6281", "now!", o);
  Assembly a = assembleInbox(parseCmglPdu(listingOf(parts, 1)).entries);
  ASSERT_EQ(a.messages.size(), 1u);
  EXPECT_TRUE(a.messages[0].flash);
  EXPECT_EQ(a.messages[0].text, "now!");
}

}  // namespace
}  // namespace smsmodem

namespace smsmodem {
namespace {

// Published multi-part 8-bit messages, as phones list them.
// An MMS notification (m-notification-ind) in two parts, 16-bit reference,
// DCS 0x04: 127 + 55 octets of WAP push after the headers.
const char* kMmsNotification[] = {
    "0791447758100650400E80885810000000810004016082415464408C0C08049F8E020105040B8423F00106226170706C69"
    "636174696F6E2F766E642E7761702E6D6D732D6D65737361676500AF848C82984E4F4B3543694B636F544D595347344D42"
    "53774141734B7631344655484141414141414141008D908919802B3434373738353334323734392F545950453D504C4D4E"
    "008A808E0274008805810301194083687474703A2F",
    "0791447758100650440E8088581000000081000401608241547440440C08049F8E020205040B8423F02F70726F6D6D732F"
    "736572766C6574732F4E4F4B3543694B636F544D595347344D4253774141734B763134465548414141414141414100",
};
// A WAP service indication in two parts, 8-bit reference, DCS 0xF5 (the
// 1111 group, 8-bit, class 1): 128 + 48 octets.
const char* kServiceIndication[] = {
    "0791947122725014440C8500947122921105F5112042519582408C0B05040B8423F0000396020101060B03AE81EAC3958D"
    "01A2B48403056A0A20566F6461666F6E650045C60C037761702E6D65696E63616C6C79612E64652F000801035A756D206B"
    "6F7374656E6C6F73656E20506F7274616C20224D65696E0083000322202D2065696E66616368206175662064656E20666F"
    "6C67656E64656E204C696E6B206B6C69636B656E",
    "0791947122725014440C8500947122921105F5112042519592403C0B05040B8423F00003960202206F6465722064696520"
    "536569746520646972656B7420617566727566656E2E2049687200830003205465616D000101",
};

std::vector<ListedPdu> listed(std::initializer_list<std::pair<int, std::string>> entries) {
  std::vector<std::string> lines;
  for (const auto& [index, pdu] : entries) {
    lines.push_back(header(index, 0, pdu));
    lines.push_back(pdu);
  }
  return parseCmglPdu(lines).entries;
}

TEST(DataMessages, AreStoredAsAReadableLineWithTheirLength) {
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    const char* text;
  };
  const Case cases[] = {
      {"MMS notification", {kMmsNotification[0], kMmsNotification[1]}, "[Pesan data 182 byte]"},
      {"MMS notification, parts listed backwards", {kMmsNotification[1], kMmsNotification[0]},
       "[Pesan data 182 byte]"},
      {"WAP service indication", {kServiceIndication[0], kServiceIndication[1]}, "[Pesan data 176 byte]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    int index = 1;
    for (const std::string& p : c.parts) {
      lines.push_back(header(index++, 0, p));
      lines.push_back(p);
    }
    const Assembly a = assembleInbox(parseCmglPdu(lines).entries);
    ASSERT_EQ(a.messages.size(), 1u);
    EXPECT_EQ(a.messages[0].text, c.text);
    EXPECT_EQ(a.messages[0].indices, (std::vector<int>{1, 2}));
    EXPECT_TRUE(a.incompleteIndices.empty());
  }
}

// Every data coding scheme of the 8-bit alphabet, whatever its group:
// general (with and without class), auto-deletion, compressed, 1111.
TEST(DataMessages, EveryEightBitCodingIsData) {
  const std::vector<std::uint8_t> bytes = {0xC3, 0xA9, 0x00, 0xFF, 0x41, 0x80};
  const auto made = pdu::encodeDeliverData("+6281234567", bytes);
  ASSERT_EQ(made.size(), 1u);
  const std::string& hex = made[0].hex;
  // The DCS octet: after the service centre, the first octet, the
  // originator (digit count, type, digits) and the PID.
  const std::size_t smsc = std::stoul(hex.substr(0, 2), nullptr, 16);
  const std::size_t originatorAt = (1 + smsc + 1) * 2;
  const std::size_t digits = std::stoul(hex.substr(originatorAt, 2), nullptr, 16);
  const std::size_t dcsAt = originatorAt + 4 + (digits + 1) / 2 * 2 + 2;
  ASSERT_EQ(hex.substr(dcsAt, 2), "04");
  for (const char* dcs : {"04", "14", "15", "16", "17", "44", "54", "24", "F4", "F5", "F6", "F7"}) {
    SCOPED_TRACE(dcs);
    std::string pdu = hex;
    pdu.replace(dcsAt, 2, dcs);
    const Assembly a = assembleInbox(listed({{1, pdu}}));
    ASSERT_EQ(a.messages.size(), 1u);
    EXPECT_EQ(a.messages[0].text, "[Pesan data 6 byte]");
  }
}

// A status report listed among received messages (some phones file them
// in the message memory) is never taken for an SMS; the messages beside it
// are delivered.
TEST(DataMessages, StatusReportsInAListingAreNoMessages) {
  // TPDU of a status report: first octet 0x06 (type 10), reference 0,
  // recipient "1234", two time stamps, status 0 (received).
  const std::string report = "00" "06000480214311302241520463113022415204630" "0";
  const Assembly a = assembleInbox(listed({{1, report}, {2, kTest2}, {3, report}}));
  ASSERT_EQ(a.messages.size(), 1u);
  EXPECT_EQ(a.messages[0].indices, (std::vector<int>{2}));
  EXPECT_EQ(a.skipped.size(), 2u);
}

}  // namespace
}  // namespace smsmodem
