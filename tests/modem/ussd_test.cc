// USSD strings and answers as modems give them: plain text, packed septets
// in hex, hex UTF-16; answers before and after OK, menus across lines.
#include "ussd.h"

#include <gtest/gtest.h>

#include "ussd_text.h"

namespace smsmodem::ussd {
namespace {

TEST(UssdPacking, RequestsAsUsbModemsWantThem) {
  // "*102#" as modems are sent it (AT+CUSD=1,"AA184C3602",15).
  EXPECT_EQ(pdu::ussd::unpackHex("AA184C3602"), "*102#");
  // packHex returns an optional. Five septets are 35 bits, which fill five octets: the ten hex
  // digits shown.
  EXPECT_EQ(pdu::ussd::packHex("*102#"), "AA184C3602");
  EXPECT_EQ(pdu::ussd::packHex("*888#"), "2A1C0E3702");
  EXPECT_EQ(pdu::ussd::packHex("1"), "31");
  // Seven septets leave seven spare bits: CR fills them, and is dropped again.
  EXPECT_EQ(pdu::ussd::packHex("1234567")->size(), 14u);
  EXPECT_EQ(pdu::ussd::unpackHex(*pdu::ussd::packHex("1234567")), "1234567");
  EXPECT_EQ(pdu::ussd::unpackHex(*pdu::ussd::packHex("12345678")), "12345678");
  EXPECT_FALSE(pdu::ussd::packHex("*888#\xE2\x98\x83"));  // a snowman has no septet
  // "ABC" has an odd number of digits and "*888#" is not hex, so both are refused.
  EXPECT_FALSE(pdu::ussd::unpackHex("ABC"));
  EXPECT_FALSE(pdu::ussd::unpackHex("*888#"));
}

TEST(UssdAnswers, AreGatheredAcrossLinesUntilTheQuoteCloses) {
  // Lines are joined with LF until the quote closes. An unclosed quote or a line that is not +CUSD
  // gives no result.
  EXPECT_EQ(gatherCusd({"+CUSD: 1,\"Menu:", "1 Paket", "2 Pulsa\",15"}), "+CUSD: 1,\"Menu:\n1 Paket\n2 Pulsa\",15");
  EXPECT_EQ(gatherCusd({"+CUSD: 0,\"Sisa pulsa Rp5000\",15"}), "+CUSD: 0,\"Sisa pulsa Rp5000\",15");
  EXPECT_EQ(gatherCusd({"+CUSD: 4"}), "+CUSD: 4");
  EXPECT_FALSE(gatherCusd({"+CUSD: 1,\"Menu:", "1 Paket"}));
  EXPECT_FALSE(gatherCusd({"OK"}));
}

TEST(UssdAnswers, FieldsOfTheAnswer) {
  struct Case {
    const char* line;
    int status;
    bool hasText;
    const char* text;
    int dcs;
  };
  // With no DCS the value is 15, and with no text hasText is false. A lower-case prefix is
  // accepted, and quotes inside the text are kept, so the text runs to the last quote.
  const Case cases[] = {
      {"+CUSD: 0,\"Sisa pulsa Rp 25.000\",15", 0, true, "Sisa pulsa Rp 25.000", 15},
      {"+CUSD: 1,\"1 Paket, 2 Pulsa\",15", 1, true, "1 Paket, 2 Pulsa", 15},
      {"+CUSD:0,\"x\",72", 0, true, "x", 72},
      {"+CUSD: 2", 2, false, "", 15},
      {"+CUSD: 4", 4, false, "", 15},
      {"+CUSD: 0,\"no dcs\"", 0, true, "no dcs", 15},
      {"+cusd: 0,\"Teks \"kutip\" di dalam\",15", 0, true, "Teks \"kutip\" di dalam", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto r = parse(c.line);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->hasText, c.hasText);
    EXPECT_EQ(r->text, c.text);
    EXPECT_EQ(r->dcs, c.dcs);
  }
  // Refused: no status, a non-numeric status, an unclosed quote, and a different result code.
  for (const char* bad : {"+CUSD:", "+CUSD: x", "+CUSD: 0,\"open", "+CMGS: 1"}) {
    EXPECT_FALSE(parse(bad)) << bad;
  }
}

TEST(UssdAnswers, DecodedByCodingAndCharacterSet) {
  struct Case {
    const char* what;
    Reply reply;
    bool packed;
    bool ucs2Charset;
    const char* text;
  };
  // The DCS picks the decoding: 72 for UCS2 hex, 68 for 8-bit hex. The ucs2Charset flag makes hex
  // UCS2 even under 15. Digits and a hex-looking voucher under 15 stay text, while a long packed
  // answer is unpacked without the packed flag. A Latin-1 byte becomes UTF-8.
  const Case cases[] = {
      {"plain", {0, "Sisa pulsa Rp 25.000", true, 15}, false, false, "Sisa pulsa Rp 25.000"},
      {"plain digits stay digits", {0, "12345678", true, 15}, false, false, "12345678"},
      {"plain hex-looking voucher", {0, "1234567890ABCDEF", true, 15}, false, false, "1234567890ABCDEF"},
      {"UCS2 by its DCS", {0, "00530061006C0064006F0020005200700035003000300030", true, 72}, false, false,
       "Saldo Rp5000"},
      {"UCS2 Cyrillic", {0, "041E0441044204300442043E043A003A00200031003200200440", true, 72}, false, false,
       "\xD0\x9E\xD1\x81\xD1\x82\xD0\xB0\xD1\x82\xD0\xBE\xD0\xBA: 12 \xD1\x80"},
      {"UCS2 charset in force", {0, "00530061006C0064006F", true, 15}, false, true, "Saldo"},
      {"packed: the modem wants it", {0, "AA184C3602", true, 15}, true, false, "*102#"},
      {"packed without saying so", {0, *pdu::ussd::packHex("Sisa pulsa Anda Rp 25.000"), true, 15}, false, false,
       "Sisa pulsa Anda Rp 25.000"},
      {"8-bit data in hex", {0, "48616C6F", true, 68}, false, false, "Halo"},
      {"Latin-1 bytes", {0, "Caf\xE9", true, 15}, false, false, "Caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(c.reply, c.packed, c.ucs2Charset), c.text);
  }
}

TEST(UssdRequests, PlainOrPacked) {
  // With packed false the request is kept as text; with packed true it becomes septet hex, as in
  // packHex.
  EXPECT_EQ(requestField("*888#", false), "*888#");
  EXPECT_EQ(requestField("*888#", true), "2A1C0E3702");
}

}  // namespace
}  // namespace smsmodem::ussd
