// The text of one SMS: how many SMS parts a text costs (GSM 7-bit with its
// extension table, or UCS-2), and the personal placeholders filled per
// recipient.
#include <gtest/gtest.h>

#include <string>

#include "placeholders.h"
#include "sms_parts.h"
#include "text/utf8.h"

namespace {

// Repeats s n times, because std::string(n, c) cannot repeat a multibyte UTF-8 character.
std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct PartsCase {
  const char* label;
  std::string text;
  int parts;
  bool unicode;
};

TEST(SmsParts, CountsPartsAsThePhoneSendsThem) {
  // Worked numbers: a single part holds 160 septets and each part of a longer text holds 153, so
  // 306 = 2×153 is two parts and 307 is three, and 1600 needs 11 since 10×153 = 1530. Extension
  // characters such as € cost two septets: 80 of them give 160, and eight bracket characters plus
  // 145 letters give 161. 152 letters, a two-septet "{" and 10 letters make 164. UCS-2 counts
  // UTF-16 units: 70 fit one part, each emoji is two units, and 100 letters plus one emoji make
  // 102 units.
  const PartsCase cases[] = {
      {"empty", "", 1, false},
      {"160 plain", std::string(160, 'a'), 1, false},
      {"161 plain", std::string(161, 'a'), 2, false},
      {"306 plain fills two parts", std::string(306, 'a'), 2, false},
      {"307 plain", std::string(307, 'a'), 3, false},
      {"GSM letters with accents stay 7-bit", times("é", 160), 1, false},
      {"80 euro signs are 160 septets", times("€", 80), 1, false},
      {"81 euro signs", times("€", 81), 2, false},
      {"extension characters cost two", "{}[]~^|\\" + std::string(145, 'a'), 2, false},
      {"a part never ends inside an escape", std::string(152, 'a') + "{" + std::string(10, 'a'), 2, false},
      {"70 Cyrillic letters", times("ж", 70), 1, true},
      {"71 Cyrillic letters", times("ж", 71), 2, true},
      {"35 emoji are 70 units", times("😀", 35), 1, true},
      {"36 emoji", times("😀", 36), 2, true},
      {"one emoji makes the whole text Unicode", std::string(100, 'a') + "😀", 2, true},
      {"1600 plain characters", std::string(1600, 'a'), 11, false},
  };
  for (const PartsCase& c : cases) {
    const tirva::SmsParts p = tirva::smsParts(c.text);
    EXPECT_EQ(p.parts, c.parts) << c.label;
    EXPECT_EQ(p.unicode, c.unicode) << c.label;
  }
  // The count is written as "N SMS", with " (Unicode)" added for UCS-2.
  EXPECT_EQ(tirva::smsPartsText({2, false}), "2 SMS");
  EXPECT_EQ(tirva::smsPartsText({3, true}), "3 SMS (Unicode)");
}

// Builds a recipient with number, name and address, leaving the other fields at their defaults.
tirva::Recipient entry(const char* number, const char* name, const char* address) {
  tirva::Recipient e;
  e.NO_HANDPHONE = number;
  e.KONTAK = name;
  e.ALAMAT = address;
  return e;
}

// Widths in characters are number 15, name 30, address 40 and group 30. Longer values are cut on
// assignment, so 18 digits keep the first 15.
TEST(Recipient, FieldsAreCutToTheirWidths) {
  tirva::Recipient r;
  r.NO_HANDPHONE = "+62812345678901234";  // 18 characters
  r.KONTAK = std::string(35, 'k');
  r.ALAMAT = std::string(45, 'a');
  r.NAMA_GRUP = std::string(31, 'g');
  EXPECT_EQ(r.NO_HANDPHONE, "+62812345678901");
  EXPECT_EQ(r.KONTAK.value().size(), 30u);
  EXPECT_EQ(r.ALAMAT.value().size(), 40u);
  EXPECT_EQ(r.NAMA_GRUP.value().size(), 30u);
  // A copy keeps the widths.
  tirva::Recipient copy = r;
  // 19 digits assigned to the copy are still cut to 15.
  copy.NO_HANDPHONE = "1234567890123456789";
  EXPECT_EQ(copy.NO_HANDPHONE, "123456789012345");
}

struct PlaceholderCase {
  const char* label;
  const char* text;
  tirva::Recipient recipient;
  const char* expected;
};

TEST(ReplacePlaceholders, FillsNameAddressAndNumberInThatOrder) {
  // The steps run name, then address, then number, each over the result of the step before. A
  // #NOHP# inserted by the name is filled by the later step, while a #NAMA# inside the name is not
  // scanned again. Values are trimmed, marks not spelled exactly stay as they are, and quotes are
  // not escaped.
  const PlaceholderCase cases[] = {
      {"all three, values trimmed", "Yth. #NAMA# di #ALAMAT# (#NOHP#), #NAMA#!",
       entry(" +62811 ", " Ani ", "Jl. Mawar 1 "), "Yth. Ani di Jl. Mawar 1 (+62811), Ani!"},
      {"an entry without name and address", "Halo #NAMA##ALAMAT#.", entry("0812", "", ""), "Halo ."},
      {"a name holding its own placeholder is not replaced again", "#NAMA#", entry("1", "A#NAMA#B", ""),
       "A#NAMA#B"},
      {"a later step replaces what an earlier one inserted", "#NAMA#", entry("0812", "Ani #NOHP#", ""),
       "Ani 0812"},
      {"unknown marks stay", "#NAMA #nama# #", entry("1", "Ani", ""), "#NAMA #nama# #"},
      {"quotes are kept as written", "Kata \"#NAMA#\"", entry("1", "Budi \"B\"", ""), "Kata \"Budi \"B\"\""},
  };
  for (const PlaceholderCase& c : cases) EXPECT_EQ(tirva::ReplacePlaceholders(c.text, c.recipient), c.expected) << c.label;
}

TEST(ReplacePlaceholders, CutsTheResultTo1600CharactersNeverInsideOne) {
  // 1595 characters plus the 7-character name make 1602, so the result is cut to 1600 characters.
  // Because the cut counts characters rather than bytes, the two-byte Ð stays whole and " Ñ" is
  // dropped.
  const std::string text = std::string(1595, 'x') + "#NAMA#";
  const std::string out = tirva::ReplacePlaceholders(text, entry("1", "Ðenis Ñ", ""));
  EXPECT_EQ(text::countChars(out), 1600u);
  EXPECT_EQ(out, std::string(1595, 'x') + "Ðenis");
}

}  // namespace
