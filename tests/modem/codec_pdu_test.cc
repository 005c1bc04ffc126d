// The PDU codec against published PDUs, round trips over awkward texts, and
// malformed input that must be refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdu_codec.h"
#include "text/utf8.h"

namespace {

using pdu::Alphabet;

std::string repeat(std::string_view s, int n) {
  std::string out;
  // Builds the long texts that the part-count rows need.
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// --- Published PDUs ------------------------------------------------------

struct DeliverVector {
  const char* label;
  const char* hex;
  const char* smsc;
  const char* from;
  // 0x91 is the international type used for a leading + and 0xD0 the alphanumeric one, as the two
  // vectors show.
  std::uint8_t fromType;
  // Timestamp fields run year, month, day, hour, minute, second, zoneQuarters. zoneQuarters counts
  // quarter hours, so 8 renders as +0200 and 16 as +0400.
  pdu::Timestamp time;
  Alphabet alphabet;
  const char* text;
  const char* rfc;
};

const DeliverVector kDeliverVectors[] = {
    {"7-bit, international sender", "06917228195339040B917228214365F700003130805120618005D4F29C2E03",
     "+2782913593", "+27821234567", 0x91, {2013, 3, 8, 15, 2, 16, 8}, Alphabet::Gsm7, "Test2",
     "Fri, 08 Mar 2013 15:02:16 +0200"},
    {"UCS2, alphanumeric sender",
     "07919730071111F10414D04937BD2C7797E9D3E614000811309291024061080442043504410442",
     "+79037011111", "InternetSMS", 0xD0, {2011, 3, 29, 19, 20, 4, 16}, Alphabet::Ucs2, "тест",
     "Tue, 29 Mar 2011 19:20:04 +0400"},
};

TEST(PduVectors, DeliverDecodesAndReencodesByteForByte) {
  for (const auto& v : kDeliverVectors) {
    SCOPED_TRACE(v.label);
    std::string error;
    const auto d = pdu::decodeDeliver(v.hex, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->smsc.text, v.smsc);
    EXPECT_EQ(d->originator.text, v.from);
    EXPECT_EQ(d->originator.type, v.fromType);
    EXPECT_EQ(d->serviceCentreTime.year, v.time.year);
    EXPECT_EQ(d->serviceCentreTime.month, v.time.month);
    EXPECT_EQ(d->serviceCentreTime.day, v.time.day);
    EXPECT_EQ(d->serviceCentreTime.hour, v.time.hour);
    EXPECT_EQ(d->serviceCentreTime.minute, v.time.minute);
    EXPECT_EQ(d->serviceCentreTime.second, v.time.second);
    EXPECT_EQ(d->serviceCentreTime.zoneQuarters, v.time.zoneQuarters);
    EXPECT_EQ(d->ud.alphabet, v.alphabet);
    EXPECT_EQ(d->ud.text, v.text);
    EXPECT_EQ(d->messageClass, -1);
    EXPECT_FALSE(d->ud.concat);
    EXPECT_EQ(pdu::formatRfc(d->serviceCentreTime), v.rfc);

    // Only the SMSC and the time are set. Re-encoding must still reproduce the published hex
    // exactly, so every other field the encoder writes by default must match these PDUs.
    pdu::DeliverOptions o;
    o.smsc = v.smsc;
    o.time = v.time;
    const auto encoded = pdu::encodeDeliver(v.from, v.text, o);
    ASSERT_EQ(encoded.size(), 1u);
    EXPECT_EQ(encoded[0].hex, v.hex);
  }
}

TEST(PduVectors, SubmitHelloWorld) {
  // 25 octets in all. The leading 00 is an empty SMSC field, so the TPDU is the 24 octets that
  // AT+CMGS takes.
  const std::string hex = "0001000B917228001011F100000CC8329BFD065DDF72363904";
  pdu::SubmitOptions o;
  // Clearing relative validity leaves out the validity octet, as in the published PDU. With
  // default options the round-trip test reads back 0xFF instead.
  o.relativeValidity = std::nullopt;
  const auto parts = pdu::encodeSubmit("+27820001111", "Hello World!", o);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].hex, hex);
  EXPECT_EQ(parts[0].tpduLength, 24);  // AT+CMGS=24

  std::string error;
  const auto s = pdu::decodeSubmit(hex, &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->smsc.text, "");
  EXPECT_EQ(s->destination.text, "+27820001111");
  // The leading + makes the destination international.
  EXPECT_EQ(s->destination.type, pdu::kInternational);
  EXPECT_EQ(s->ud.text, "Hello World!");
  EXPECT_FALSE(s->relativeValidity);
  EXPECT_EQ(pdu::peekType(hex), pdu::MessageType::Submit);
}

// Concatenation headers as published, carried in an 8-bit deliver so that
// the bytes after the header are plain.
TEST(PduVectors, ConcatenationHeaders) {
  struct Row {
    const char* header;
    std::uint16_t reference;
    int total, sequence;
    bool sixteenBit;
  };
  // Rows are reference 23 with 3 parts, part 1, carried by an 8-bit reference; and reference 384
  // with 4 parts, part 2, carried by a 16-bit reference.
  const Row rows[] = {
      {"0003170301", 23, 3, 1, false},
      {"080401800402", 384, 4, 2, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.header);
    const std::string header = row.header;
    const int udhl = static_cast<int>(header.size() / 2);
    char udl[3], hl[3];
    // UDL counts the header octets, one UDHL octet and the two data octets. For 0003170301 that is
    // 5 + 1 + 2 = 8, with UDHL 05.
    std::snprintf(udl, sizeof udl, "%02X", udhl + 1 + 2);
    std::snprintf(hl, sizeof hl, "%02X", udhl);
    // A fixed deliver prefix with an 8-bit coding scheme and a header announced. Only UDL, UDHL
    // and the header vary between rows.
    const std::string hex = "00440B917228214365F7000431308051206180" + std::string(udl) + hl + header + "4142";
    std::string error;
    const auto d = pdu::decodeDeliver(hex, &error);
    ASSERT_TRUE(d) << error;
    ASSERT_TRUE(d->ud.concat);
    EXPECT_EQ(d->ud.concat->reference, row.reference);
    EXPECT_EQ(d->ud.concat->total, row.total);
    EXPECT_EQ(d->ud.concat->sequence, row.sequence);
    EXPECT_EQ(d->ud.concat->sixteenBitReference, row.sixteenBit);
    EXPECT_EQ(d->ud.alphabet, Alphabet::Data8);
    EXPECT_EQ(d->ud.data, (std::vector<std::uint8_t>{0x41, 0x42}));
  }
}

// --- Round trips ---------------------------------------------------------

struct RoundTrip {
  const char* label;
  std::string text;
  Alphabet alphabet;
  std::size_t parts;
  // An empty firstPart means the first part's text is not compared.
  std::string firstPart;  // expected text of the first part when it matters
};

// 161 septets split into 153 + 8. 159 a + € is 160 characters but 161 septets. 70 Ж fit one UCS2
// part and 71 split into 67 + 4. 68 Ж plus an emoji make exactly 70 units. 1600 digits need
// ceil(1600 / 153) = 11 parts, and 1600 Cyrillic units need ceil(1600 / 67) = 24.
std::vector<RoundTrip> roundTrips() {
  return {
      {"plain ASCII", "Hello, world!", Alphabet::Gsm7, 1, ""},
      {"empty text", "", Alphabet::Gsm7, 1, ""},
      {"extension characters", "5€ [x] {y} ~a ^b |c \\d\f", Alphabet::Gsm7, 1, ""},
      {"alphabet traps", "@$_¤ £¥ èé ΔΦΓΛΩΠΨΣΘΞ ÆæßÉ ¡¿ ÄÖÑÜ§ äöñüà", Alphabet::Gsm7, 1, ""},
      {"line ends", "one\r\ntwo\nthree", Alphabet::Gsm7, 1, ""},
      {"160 septets", repeat("a", 160), Alphabet::Gsm7, 1, ""},
      {"161 septets", repeat("a", 161), Alphabet::Gsm7, 2, repeat("a", 153)},
      {"159 + euro = 161 septets", repeat("a", 159) + "€", Alphabet::Gsm7, 2, repeat("a", 153)},
      {"escape never split", repeat("a", 152) + "€" + repeat("b", 10), Alphabet::Gsm7, 2,
       repeat("a", 152)},
      {"backtick forces UCS2", "a`b", Alphabet::Ucs2, 1, ""},
      {"70 UCS2", repeat("Ж", 70), Alphabet::Ucs2, 1, ""},
      {"71 UCS2", repeat("Ж", 71), Alphabet::Ucs2, 2, repeat("Ж", 67)},
      {"emoji fits one SMS", repeat("Ж", 68) + "😀", Alphabet::Ucs2, 1, ""},
      {"surrogate pair never split", repeat("Ж", 66) + "😀" + repeat("Ж", 10), Alphabet::Ucs2, 2,
       repeat("Ж", 66)},
      {"flag pair never split", repeat("Ж", 65) + "🇮🇩🇮🇩" + repeat("Ж", 10), Alphabet::Ucs2, 2,
       repeat("Ж", 65)},
      {"1600 characters 7-bit", repeat("0123456789", 160), Alphabet::Gsm7, 11, ""},
      {"1600 characters UCS2", repeat("Привет мир", 160), Alphabet::Ucs2, 24, ""},
  };
}

// Checks every part of a message and returns the joined text.
template <typename Decoded>
std::string joinParts(const std::vector<pdu::Pdu>& pdus, const std::vector<Decoded>& decoded,
                      const RoundTrip& row, int smscOctets) {
  std::string joined;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const auto& ud = decoded[i].ud;
    EXPECT_EQ(ud.alphabet, row.alphabet);
    // smscOctets is the whole SMSC field: 1 for an empty field, or 7 for +6281100000 (a length
    // octet, a type octet and 10 digits in 5 octets).
    EXPECT_EQ(pdus[i].tpduLength * 2 + smscOctets * 2, static_cast<int>(pdus[i].hex.size()));
    // A split message needs a concatenation element numbered 1 to n with total n on every part. A
    // single part must carry none.
    if (pdus.size() > 1) {
      EXPECT_TRUE(ud.concat);
      if (ud.concat) {
        EXPECT_EQ(ud.concat->total, pdus.size());
        EXPECT_EQ(ud.concat->sequence, i + 1);
      }
    } else {
      EXPECT_FALSE(ud.concat);
    }
    // Each part must be valid UTF-8 on its own, so no cut may fall inside a multi-byte character.
    EXPECT_TRUE(text::isValidUtf8(ud.text));
    joined += ud.text;
  }
  if (!row.firstPart.empty() && !decoded.empty()) {
    EXPECT_EQ(decoded[0].ud.text, row.firstPart);
  }
  return joined;
}

TEST(PduRoundTrip, SubmitThroughDecodeSubmit) {
  for (const auto& row : roundTrips()) {
    for (bool sixteen : {false, true}) {
      SCOPED_TRACE(std::string(row.label) + (sixteen ? " (16-bit reference)" : ""));
      pdu::SubmitOptions o;
      // 0x1234 tests truncation, because an 8-bit reference keeps only 0x34.
      o.concatReference = 0x1234;
      o.sixteenBitReference = sixteen;
      const auto pdus = pdu::encodeSubmit("081234567890", row.text, o);
      // Part counts in the table hold only for 8-bit references. The 16-bit header is one octet
      // longer, so a text at a limit may need another part.
      if (!sixteen) {
        ASSERT_EQ(pdus.size(), row.parts);
      }
      ASSERT_FALSE(pdus.empty());
      std::vector<pdu::Submit> decoded;
      for (const auto& p : pdus) {
        std::string error;
        auto s = pdu::decodeSubmit(p.hex, &error);
        ASSERT_TRUE(s) << error << " in " << p.hex;
        EXPECT_EQ(s->destination.text, "081234567890");
        // Without a leading + the type is unknown.
        EXPECT_EQ(s->destination.type, pdu::kUnknown);
        // Default options write relative validity 0xFF, which validityMinutes reads as 63 weeks.
        EXPECT_EQ(s->relativeValidity, 0xFF);
        if (s->ud.concat) {
          EXPECT_EQ(s->ud.concat->sixteenBitReference, sixteen);
          EXPECT_EQ(s->ud.concat->reference, sixteen ? 0x1234 : 0x34);
        }
        decoded.push_back(std::move(*s));
      }
      RoundTrip checked = row;
      if (sixteen) checked.firstPart.clear();  // 16-bit references leave one unit less per part
      // One SMSC octet, because no SMSC was set.
      EXPECT_EQ(joinParts(pdus, decoded, checked, 1), row.text);
    }
  }
}

TEST(PduRoundTrip, DeliverThroughDecodeDeliver) {
  for (const auto& row : roundTrips()) {
    SCOPED_TRACE(row.label);
    pdu::DeliverOptions o;
    // -28 quarters is -7 hours, and 29 February 2024 checks a leap day.
    o.time = {2024, 2, 29, 23, 59, 58, -28};
    o.smsc = "+6281100000";
    o.concatReference = 77;
    const auto pdus = pdu::encodeDeliver("+6281234567", row.text, o);
    ASSERT_EQ(pdus.size(), row.parts);
    std::vector<pdu::Deliver> decoded;
    for (const auto& p : pdus) {
      std::string error;
      auto d = pdu::decodeDeliver(p.hex, &error);
      ASSERT_TRUE(d) << error << " in " << p.hex;
      EXPECT_EQ(d->originator.text, "+6281234567");
      EXPECT_EQ(d->smsc.text, "+6281100000");
      EXPECT_EQ(pdu::formatRfc(d->serviceCentreTime), "Thu, 29 Feb 2024 23:59:58 -0700");
      decoded.push_back(std::move(*d));
    }
    // Seven octets for the +6281100000 SMSC field.
    EXPECT_EQ(joinParts(pdus, decoded, row, 7), row.text);
  }
}

TEST(PduEncode, FlashUsesMessageClassZero) {
  pdu::SubmitOptions o;
  o.flash = true;
  const auto gsm = pdu::encodeSubmit("+123", "hi", o);
  const auto ucs = pdu::encodeSubmit("+123", "привет", o);
  ASSERT_EQ(gsm.size(), 1u);
  ASSERT_EQ(ucs.size(), 1u);
  const auto a = pdu::decodeSubmit(gsm[0].hex);
  const auto b = pdu::decodeSubmit(ucs[0].hex);
  ASSERT_TRUE(a && b);
  // 0x10 and 0x18 are the 7-bit and UCS2 schemes with class 0. The alphabet still follows the
  // text, with flash changing only the class.
  EXPECT_EQ(a->dcs, 0x10);
  EXPECT_EQ(b->dcs, 0x18);
  EXPECT_EQ(a->messageClass, 0);
  EXPECT_EQ(b->messageClass, 0);

  pdu::DeliverOptions d;
  d.flash = true;
  const auto delivered = pdu::encodeDeliver("+123", "hi", d);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(pdu::decodeDeliver(delivered[0].hex)->messageClass, 0);
}

TEST(PduEncode, OptionsShapeTheFirstOctet) {
  pdu::SubmitOptions o;
  o.requestStatusReport = true;
  o.relativeValidity = 0xA7;
  o.smsc = "+6281100000";
  const auto p = pdu::encodeSubmit("+6281234567", "x", o);
  ASSERT_EQ(p.size(), 1u);
  const auto s = pdu::decodeSubmit(p[0].hex);
  ASSERT_TRUE(s);
  // 0x31 is 0x01 for SUBMIT, plus 0x10 because a relative validity octet is present, plus 0x20
  // because a status report is requested.
  EXPECT_EQ(s->firstOctet, 0x31);
  EXPECT_EQ(s->relativeValidity, 0xA7);
  EXPECT_EQ(s->smsc.text, "+6281100000");
  // The SMSC field comes first: length 6, type 91, then the ten digits as swapped pairs.
  EXPECT_EQ(p[0].hex.substr(0, 14), "06912618010000");
}

TEST(PduEncode, TrapCharactersGetTheirOwnSeptets) {
  // '@' 0x00, '$' 0x02, '_' 0x11, '¤' 0x24: septets 00 02 11 24 pack to 00 41 84 04
  pdu::SubmitOptions o;
  o.relativeValidity = std::nullopt;
  const auto p = pdu::encodeSubmit("1", "@$_¤", o);
  ASSERT_EQ(p.size(), 1u);
  // The last ten hex digits are UDL 04, for four septets, followed by the four packed octets.
  EXPECT_EQ(p[0].hex.substr(p[0].hex.size() - 10), "0400418404");
}

TEST(PduEncode, EightBitData) {
  struct Row {
    std::size_t size;
    bool sixteen;
    std::size_t parts;
    std::size_t firstPart;
  };
  // 140 octets fit one part. Past that, each part carries 134 octets with an 8-bit reference
  // header (6 octets with UDHL) or 133 with a 16-bit one (7 octets). So 141 gives 134 + 7, and 300
  // gives 133 + 133 + 34.
  const Row rows[] = {{0, false, 1, 0}, {140, false, 1, 140}, {141, false, 2, 134}, {300, true, 3, 133}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.size);
    std::vector<std::uint8_t> data(r.size);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    pdu::SubmitOptions o;
    o.sixteenBitReference = r.sixteen;
    o.flash = true;
    const auto pdus = pdu::encodeSubmitData("+62811", data, o);
    ASSERT_EQ(pdus.size(), r.parts);
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < pdus.size(); ++i) {
      const auto s = pdu::decodeSubmit(pdus[i].hex);
      ASSERT_TRUE(s);
      // 0x14 is 8-bit data with class 0, which flash brings.
      EXPECT_EQ(s->dcs, 0x14);
      EXPECT_EQ(s->ud.alphabet, Alphabet::Data8);
      // 8-bit parts leave text empty and return the octets in data.
      EXPECT_TRUE(s->ud.text.empty());
      if (i == 0) {
        EXPECT_EQ(s->ud.data.size(), r.firstPart);
      }
      joined.insert(joined.end(), s->ud.data.begin(), s->ud.data.end());
    }
    EXPECT_EQ(joined, data);

    pdu::DeliverOptions d;
    d.sixteenBitReference = r.sixteen;
    // An alphanumeric originator, so the deliver side is checked with a non-numeric sender too.
    const auto delivered = pdu::encodeDeliverData("Bank", data, d);
    ASSERT_EQ(delivered.size(), r.parts);
    std::vector<std::uint8_t> received;
    for (const auto& p : delivered) {
      const auto m = pdu::decodeDeliver(p.hex);
      ASSERT_TRUE(m);
      received.insert(received.end(), m->ud.data.begin(), m->ud.data.end());
    }
    EXPECT_EQ(received, data);
  }
}

TEST(PduEncode, ValidityMinutes) {
  struct Row {
    std::uint8_t v;
    int minutes;
  };
  // From 0 to 143, each step adds 5 minutes ((v + 1) × 5), so 143 gives 720. Steps of 30 minutes
  // follow (144 gives 750, 167 gives 1440). Then whole days, v − 166, so 168 gives 2. Then whole
  // weeks, v − 192, so 197 gives 5 and 255 gives 63.
  const Row rows[] = {{0, 5},           {143, 720},          {144, 750},           {167, 1440},
                      {0xA7, 24 * 60},  {168, 2 * 1440},     {196, 30 * 1440},     {197, 5 * 7 * 1440},
                      {255, 63 * 7 * 1440}};
  for (const auto& r : rows) EXPECT_EQ(pdu::validityMinutes(r.v), r.minutes) << int(r.v);
}

TEST(PduEncode, RefusesWhatCannotBeAddressed) {
  // An empty result is the refusal. That covers empty input, a bare +, letters, a letter among
  // digits, 21 digits, and blanks only.
  const char* bad[] = {"", "+", "abc", "0812x", "123456789012345678901", "   "};
  for (const char* number : bad) {
    SCOPED_TRACE(number);
    EXPECT_TRUE(pdu::encodeSubmit(number, "text").empty());
  }
  // An alphanumeric originator is refused when too long, or when it holds a character with no
  // septet, such as the backtick.
  EXPECT_TRUE(pdu::encodeDeliver("A name far too long", "text").empty());
  EXPECT_TRUE(pdu::encodeDeliver("Back`tick", "text").empty());
  // Blanks and dashes are dropped before the digits are checked, so this number encodes.
  EXPECT_EQ(pdu::encodeSubmit("0812-345 678", "text").size(), 1u);
}

TEST(PduAddress, ParseAddressKinds) {
  struct Row {
    const char* input;
    const char* text;
    std::uint8_t type;
  };
  // Parsing drops blanks and dashes and keeps * and #. A leading + makes the address international
  // and letters make it alphanumeric. Empty input gives an empty address of unknown type.
  const Row rows[] = {
      {"+6281234567", "+6281234567", pdu::kInternational},
      {"081234567", "081234567", pdu::kUnknown},
      {" +62 812-3456 ", "+628123456", pdu::kInternational},
      {"*123#", "*123#", pdu::kUnknown},
      {"InfoBank", "InfoBank", pdu::kAlphanumeric},
      {"", "", pdu::kUnknown},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.input);
    const auto a = pdu::parseAddress(r.input);
    EXPECT_EQ(a.text, r.text);
    EXPECT_EQ(a.type, r.type);
  }
}

TEST(PduDecode, NationalAndStarHashAddresses) {
  // National type 0xA1, digits 0812345; then a service code "*123#".
  const auto nat = pdu::decodeDeliver("0004" "07A1802143F5" "0000" "42502261000000" "00");
  ASSERT_TRUE(nat);
  EXPECT_EQ(nat->originator.text, "0812345");
  EXPECT_EQ(nat->originator.type, pdu::kNational);
  const auto star = pdu::decodeDeliver("0004" "05811A32FB" "0000" "42502261000000" "00");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->originator.text, "*123#");
}

// --- Time stamps ---------------------------------------------------------

TEST(PduTimestamp, FormatRfc) {
  struct Row {
    pdu::Timestamp t;
    const char* rfc;
  };
  const Row rows[] = {
      {{2010, 3, 25, 22, 30, 5, 28}, "Thu, 25 Mar 2010 22:30:05 +0700"},
      {{2000, 1, 1, 0, 0, 0, 0}, "Sat, 01 Jan 2000 00:00:00 +0000"},
      {{2023, 12, 31, 23, 59, 59, -32}, "Sun, 31 Dec 2023 23:59:59 -0800"},
      {{2024, 7, 4, 6, 7, 8, 23}, "Thu, 04 Jul 2024 06:07:08 +0545"},
      {{2099, 2, 28, 12, 0, 0, -2}, "Sat, 28 Feb 2099 12:00:00 -0030"},
  };
  for (const auto& r : rows) EXPECT_EQ(pdu::formatRfc(r.t), r.rfc);
}

TEST(PduTimestamp, ZoneSignBit) {
  struct Row {
    const char* zoneOctet;
    int quarters;
  };
  // The two hex digits are read swapped, and a set 8 bit in the swapped high digit marks a
  // negative zone. So 8A reads as A8, which is 2 with the sign, giving 28 and then -28. 80 reads
  // as 08, a plain 8.
  const Row rows[] = {{"80", 8}, {"23", 32}, {"2B", -32}, {"00", 0}, {"61", 16}, {"88", -8}, {"8A", -28}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.zoneOctet);
    // The first 36 hex digits end with the sixth time-stamp octet. The zone octet follows, then
    // UDL 00.
    const std::string hex = std::string("00040B917228214365F7000031308051206180").substr(0, 36) +
                            r.zoneOctet + "00";
    std::string error;
    const auto d = pdu::decodeDeliver(hex, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->serviceCentreTime.zoneQuarters, r.quarters);
  }
}

TEST(PduTimestamp, OddStampsStillFormat) {
  // A phone's garbage stamp must not cost the message nor index out of range.
  const auto d = pdu::decodeDeliver("00040B917228214365F70000FFFFFFFFFFFFFF00");
  ASSERT_TRUE(d);
  const std::string rfc = pdu::formatRfc(d->serviceCentreTime);
  EXPECT_FALSE(rfc.empty());
}

// --- Coding schemes ------------------------------------------------------

TEST(PduDecode, EveryCodingGroup) {
  struct Row {
    const char* dcs;
    Alphabet alphabet;
    int messageClass;
  };
  // -1 means no message class. Besides 00, 04 and 08, the rows cover 0C, 20, 48, 52, 90 and C0 to
  // F6, each mapped to the listed alphabet and class.
  const Row rows[] = {
      {"00", Alphabet::Gsm7, -1}, {"08", Alphabet::Ucs2, -1}, {"04", Alphabet::Data8, -1},
      {"10", Alphabet::Gsm7, 0},  {"18", Alphabet::Ucs2, 0},  {"11", Alphabet::Gsm7, 1},
      {"16", Alphabet::Data8, 2}, {"0C", Alphabet::Gsm7, -1}, {"48", Alphabet::Ucs2, -1},
      {"52", Alphabet::Gsm7, 2},  {"C0", Alphabet::Gsm7, -1}, {"D8", Alphabet::Gsm7, -1},
      {"E0", Alphabet::Ucs2, -1}, {"F0", Alphabet::Gsm7, 0},  {"F1", Alphabet::Gsm7, 1},
      {"F4", Alphabet::Data8, 0}, {"F6", Alphabet::Data8, 2}, {"20", Alphabet::Data8, -1},
      {"90", Alphabet::Gsm7, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.dcs);
    const std::string hex = std::string("00040B917228214365F700") + r.dcs + "31308051206180" + "00";
    std::string error;
    const auto d = pdu::decodeDeliver(hex, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->ud.alphabet, r.alphabet);
    EXPECT_EQ(d->messageClass, r.messageClass);
  }
}

TEST(PduDecode, ValidityPeriodFormats) {
  struct Row {
    const char* hex;
    std::optional<std::uint8_t> relative;
    const char* text;
  };
  // Only the relative form of the first octet (0x10) fills relativeValidity. The absolute (0x18)
  // and enhanced (0x08) forms carry seven octets, which must be read past so the user data still
  // decodes as Hi. The last row also sets the header bit (0x40) and carries a concatenation
  // element before a single packed H.
  const Row rows[] = {
      {"0011" "00" "038121F3" "0000" "A7" "02C834", 0xA7, "Hi"},
      {"0001" "00" "038121F3" "0000" "02C834", std::nullopt, "Hi"},
      {"0019" "00" "038121F3" "0000" "42502261000000" "02C834", std::nullopt, "Hi"},
      {"0009" "00" "038121F3" "0000" "01000000000000" "02C834", std::nullopt, "Hi"},
      {"0051" "00" "038121F3" "0000" "FF" "08" "050003010201" "90", 0xFF, "H"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.hex);
    std::string error;
    const auto s = pdu::decodeSubmit(r.hex, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->destination.text, "123");
    EXPECT_EQ(s->relativeValidity, r.relative);
    EXPECT_EQ(s->ud.text, r.text);
  }
}

// --- Malformed input -----------------------------------------------------

TEST(PduDecode, TrailingJunkAndCaseAreTolerated) {
  const std::string v = "06917228195339040B917228214365F700003130805120618005D4F29C2E03";
  std::string lower = v;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Decoding must tolerate trailing CR LF or blanks, a ,0 suffix, extra octets after the user
  // data, leading blanks, lower case and an odd final digit.
  for (const std::string& hex : {v + "\r\n", v + "  ", v + ",0", v + "FFFF", "  " + v, lower, v + "A"}) {
    SCOPED_TRACE(hex);
    const auto d = pdu::decodeDeliver(hex);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ud.text, "Test2");
  }
}

TEST(PduDecode, MalformedInputIsRefusedWithAReason) {
  const std::string v = "06917228195339040B917228214365F700003130805120618005D4F29C2E03";
  struct Row {
    const char* label;
    std::string hex;
  };
  // Each row must be refused with a non-empty error: input cut at each field, a header longer than
  // the user data or overrunning it, a SUBMIT, and a status report.
  const Row rows[] = {
      {"empty", ""},
      {"not hex", "zz"},
      {"service centre only", "00"},
      {"service centre overruns", "0A9172"},
      {"cut in the address", v.substr(0, 20)},
      {"cut in the time stamp", v.substr(0, 44)},
      {"user data shorter than UDL", v.substr(0, v.size() - 2)},
      {"a SUBMIT", "0001000B917228001011F100000CC8329BFD065DDF72363904"},
      {"a status report", "0006"},
      {"header longer than user data", "00440B917228214365F7000431308051206180" "03" "05000317"},
      {"header element overruns", "00440B917228214365F7000431308051206180" "04" "03000517"},
      {"header announced, no user data", "00440B917228214365F700043130805120618000"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    std::string error;
    EXPECT_FALSE(pdu::decodeDeliver(r.hex, &error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(pdu::decodeSubmit(v, &error));
  // decodeSubmit refuses a DELIVER with exactly this message.
  EXPECT_EQ(error, "not an SMS-SUBMIT");
  // peekType gives Unknown for empty input. Otherwise it classifies by the first octet after the
  // SMSC field, so 0006 is a status report.
  EXPECT_EQ(pdu::peekType(""), pdu::MessageType::Unknown);
  EXPECT_EQ(pdu::peekType(v), pdu::MessageType::Deliver);
  EXPECT_EQ(pdu::peekType("0006"), pdu::MessageType::StatusReport);
}

TEST(PduDecode, InvalidConcatenationElementIsIgnored) {
  // Sequence 0 and sequence beyond the total carry no concatenation.
  for (const char* header : {"0003170300", "0003170204"}) {
    SCOPED_TRACE(header);
    // UDL 08 counts UDHL 05, the five header octets and the two data octets.
    const std::string hex =
        std::string("00440B917228214365F7000431308051206180") + "08" + "05" + header + "4142";
    const auto d = pdu::decodeDeliver(hex);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->ud.concat);
    // The bad element still stays in header, which holds the five element octets without UDHL. It
    // is just not read as concatenation.
    EXPECT_EQ(d->ud.header.size(), 5u);
  }
}

}  // namespace
