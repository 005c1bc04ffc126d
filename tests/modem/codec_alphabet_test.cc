// The codec's building blocks: the GSM 7-bit table and its packing, UTF-16
// user data, coding schemes, and cutting texts into parts.
#include <gtest/gtest.h>

#include "dcs.h"
#include "gsm7.h"
#include "hex.h"
#include "split.h"
#include "text/utf8.h"
#include "ucs2.h"

namespace {

using pdu::Alphabet;

TEST(Gsm7, EverySeptetDecodesAndEncodesBack) {
  // Every septet except the escape must decode to one code point that costs one septet and encodes
  // back to itself. A lone escape decodes as a space (see ReceivingOddEscapes), so it cannot
  // round-trip and is skipped.
  for (std::uint8_t s = 0; s < 128; ++s) {
    if (s == pdu::gsm7::kEscape) continue;
    const std::uint8_t one[] = {s};
    const std::u32string cp = text::toUtf32(pdu::gsm7::toUtf8(one));
    ASSERT_EQ(cp.size(), 1u) << int(s);
    EXPECT_EQ(pdu::gsm7::septetCost(cp[0]), 1) << int(s);
    std::vector<std::uint8_t> back;
    pdu::gsm7::appendSeptets(back, cp[0]);
    EXPECT_EQ(back, std::vector<std::uint8_t>{s});
  }
}

TEST(Gsm7, TrapsAndExtensionTable) {
  struct Row {
    char32_t cp;
    std::vector<std::uint8_t> septets;
  };
  // Trap rows are characters whose septet differs from their ASCII code. Extension rows encode as
  // escape 0x1B plus a second septet, so each costs two septets, which the part limits must count.
  const Row rows[] = {
      {U'@', {0x00}},        {U'$', {0x02}},        {U'_', {0x11}},        {U'\u00A4', {0x24}},
      {U'\f', {0x1B, 0x0A}}, {U'^', {0x1B, 0x14}},  {U'{', {0x1B, 0x28}},  {U'}', {0x1B, 0x29}},
      {U'\\', {0x1B, 0x2F}}, {U'[', {0x1B, 0x3C}},  {U'~', {0x1B, 0x3D}},  {U']', {0x1B, 0x3E}},
      {U'|', {0x1B, 0x40}},  {U'\u20AC', {0x1B, 0x65}},
  };
  for (const auto& r : rows) {
    std::vector<std::uint8_t> got;
    pdu::gsm7::appendSeptets(got, r.cp);
    EXPECT_EQ(got, r.septets) << static_cast<unsigned>(r.cp);
    EXPECT_EQ(text::toUtf32(pdu::gsm7::toUtf8(got)), std::u32string(1, r.cp));
  }
  // A septetCost of 0 marks a code point with no septet at all, such as backtick, ç, Cyrillic, an
  // emoji or tab.
  for (char32_t cp : {U'`', U'\u00E7', U'\u0416', U'\U0001F600', U'\t'})
    EXPECT_EQ(pdu::gsm7::septetCost(cp), 0) << static_cast<unsigned>(cp);
}

TEST(Gsm7, ReceivingOddEscapes) {
  // ESC before a septet without an extension character shows that septet;
  // a final lone ESC shows a space.
  const std::uint8_t unknown[] = {0x1B, 0x41};
  EXPECT_EQ(pdu::gsm7::toUtf8(unknown), "A");
  const std::uint8_t trailing[] = {0x41, 0x1B};
  EXPECT_EQ(pdu::gsm7::toUtf8(trailing), "A ");
}

TEST(Gsm7, PackingWithEveryFill) {
  const std::vector<std::uint8_t> septets = {0x48, 0x65, 0x6C, 0x6C, 0x6F, 0x00, 0x7F, 0x1B, 0x65};
  // Five septets make 35 bits, which fill five octets.
  EXPECT_EQ(pdu::toHex(pdu::gsm7::pack(std::vector<std::uint8_t>{0x48, 0x65, 0x6C, 0x6C, 0x6F})), "C8329BFD06");
  for (int fill = 0; fill <= 6; ++fill) {
    SCOPED_TRACE(fill);
    const auto packed = pdu::gsm7::pack(septets, fill);
    // The size is (fill + 7 × septets + 7) / 8, rounded down. For these nine septets, fill 0 gives
    // 70 / 8 = 8 octets and fill 6 gives 76 / 8 = 9.
    EXPECT_EQ(packed.size(), (fill + 7 * septets.size() + 7) / 8);
    // With fill 0 the mask is 0, so this check only bites for fills 1 to 6.
    EXPECT_EQ(packed[0] & ((1 << fill) - 1), 0);  // fill bits are zero
    // Unpacking takes the same fill and the septet count and must return all nine septets, the
    // escape pair included.
    EXPECT_EQ(pdu::gsm7::unpack(packed, static_cast<std::size_t>(fill), septets.size()), septets);
  }
}

TEST(Ucs2, SurrogatePairsAndStrayHalves) {
  const std::u32string text = U"a\u0416\U0001F600";
  const auto bytes = pdu::ucs2::encode(text);
  // a and Ж are one UTF-16 unit each, and the emoji becomes the surrogate pair D83D DE00, so the
  // result is 8 octets.
  EXPECT_EQ(pdu::toHex(bytes), "00610416D83DDE00");
  EXPECT_EQ(pdu::ucs2::decode(bytes), "aЖ😀");
  const std::uint8_t stray[] = {0xD8, 0x3D, 0x00, 0x41, 0xDE, 0x00, 0x42};
  // A high surrogate followed by a plain unit becomes U+FFFD, and so does a low surrogate with no
  // high one before it. The odd seventh octet is dropped.
  EXPECT_EQ(pdu::ucs2::decode(stray), "\xEF\xBF\xBD" "A\xEF\xBF\xBD");  // lone final octet dropped
}

TEST(Hex, LeadingDigitsOnly) {
  // Leading blanks are skipped and letter case is ignored. Reading stops at the first non-hex
  // character, and an odd final digit is dropped, so 123 gives only 0x12.
  EXPECT_EQ(pdu::leadingHexBytes("  0aFf\r\n"), (std::vector<std::uint8_t>{0x0A, 0xFF}));
  EXPECT_EQ(pdu::leadingHexBytes("12,34"), (std::vector<std::uint8_t>{0x12}));
  EXPECT_EQ(pdu::leadingHexBytes("123"), (std::vector<std::uint8_t>{0x12}));
  EXPECT_TRUE(pdu::leadingHexBytes("xyz").empty());
}

TEST(Split, PartsNeverCutACharacterOrAFlag) {
  struct Row {
    const char* label;
    std::u32string text;
    Alphabet alphabet;
    std::vector<std::size_t> sizes;  // characters per part
  };
  // Limits are 160 or 153 septets for 7-bit and 70 or 67 units for UCS2, while sizes count code
  // points. At the escape edge, 152 + 2 septets for € = 154 > 153, so € opens part two with 1 + 10
  // = 11 characters. At the surrogate edge, 66 + 2 units = 68 > 67. For a flag after a flag, 63 +
  // 4 units = 67 fits, so part one holds 65 code points and the second flag plus x makes 3.
  const Row rows[] = {
      {"fits", std::u32string(160, U'a'), Alphabet::Gsm7, {160}},
      {"one over", std::u32string(161, U'a'), Alphabet::Gsm7, {153, 8}},
      {"escape at the edge", std::u32string(152, U'a') + U"\u20AC" + std::u32string(10, U'b'), Alphabet::Gsm7,
       {152, 11}},
      {"surrogate at the edge", std::u32string(66, U'x') + U"\U0001F600" + std::u32string(4, U'x'),
       Alphabet::Ucs2, {66, 5}},
      {"flag at the edge", std::u32string(65, U'x') + U"\U0001F1EE\U0001F1E9\U0001F1EE\U0001F1E9",
       Alphabet::Ucs2, {65, 4}},
      {"flag after a flag", std::u32string(63, U'x') + U"\U0001F1EE\U0001F1E9\U0001F1EE\U0001F1E9x",
       Alphabet::Ucs2, {65, 3}},
      {"empty", U"", Alphabet::Gsm7, {0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    const bool ucs = r.alphabet == Alphabet::Ucs2;
    const auto parts = pdu::split::parts(r.text, r.alphabet, ucs ? 70 : 160, ucs ? 67 : 153);
    std::vector<std::size_t> sizes;
    std::u32string joined;
    for (const auto& p : parts) {
      sizes.push_back(p.size());
      joined += p;
    }
    EXPECT_EQ(sizes, r.sizes);
    // Rejoining the parts must give the text back, so nothing is lost or repeated at a cut.
    EXPECT_EQ(joined, r.text);
  }
}

TEST(Dcs, MakeAndInterpretAgree) {
  for (Alphabet a : {Alphabet::Gsm7, Alphabet::Data8, Alphabet::Ucs2}) {
    for (bool flash : {false, true}) {
      const auto c = pdu::dcs::interpret(pdu::dcs::make(a, flash));
      EXPECT_EQ(c.alphabet, a);
      // Without flash the scheme carries no message class, read back as -1. Flash gives class 0.
      EXPECT_EQ(c.messageClass, flash ? 0 : -1);
    }
  }
}

}  // namespace
