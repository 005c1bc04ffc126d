// Reading records: each row is a file's text as a spreadsheet or an editor
// writes it, and the values the contact fields (NAMA 50, ALAMAT 50, NO_HP 20)
// hold after each read. A field the line gives no value is empty, whatever
// the buffer held before (the buffer starts as "~" in every field).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "delimo/csv_record.h"
#include "delimo/csv_text.h"
#include "delimo/record_cursor.h"

namespace delimo {
namespace {

using Records = std::vector<std::vector<std::string>>;

const std::vector<FieldSpec> kContact = {
    {"CONCSV:NAMA", 50, true}, {"CONCSV:ALAMAT", 50, true}, {"CONCSV:NO_HP", 20, true}};

// Reads every record of `bytes` with a fresh "" buffer for each record.
Records readAll(const std::string& bytes, const std::vector<FieldSpec>& fields = kContact) {
  RecordCursor cursor(fields);
  cursor.reset(decodeCsv(bytes).text);
  Records out;
  std::vector<std::string> values;
  for (;;) {
    values.assign(fields.size(), "~");
    if (!cursor.next(values)) break;
    out.push_back(values);
  }
  return out;
}

struct ReadCase {
  const char* label;
  std::string bytes;
  Records expected;
};

const std::string k60 = "Abcdefghij" "Klmnopqrst" "Uvwxyzabcd" "Efghijklmn" "Opqrstuvwx" "Yz01234567";

class CsvReadRecords : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReadRecords, GivesTheFieldValues) {
  EXPECT_EQ(readAll(GetParam().bytes), GetParam().expected) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(
    Csv, CsvReadRecords,
    ::testing::Values(
        ReadCase{"three unquoted values", "Budi,Bandung,0812\r\n", {{"Budi", "Bandung", "0812"}}},
        ReadCase{"quoted name with a comma",
                 "\"Santoso, Budi\",Bandung,0812\r\n",
                 {{"Santoso, Budi", "Bandung", "0812"}}},
        ReadCase{"two commas leave the middle field", "Budi,,0812\r\n", {{"Budi", "", "0812"}}},
        ReadCase{"two values leave NO_HP", "Budi,Bandung\r\n", {{"Budi", "Bandung", ""}}},
        ReadCase{"five values: the last two ignored",
                 "Budi,Bandung,0812,extra,\"more\"\r\n",
                 {{"Budi", "Bandung", "0812"}}},
        ReadCase{"blanks before values dropped, inside quotes kept",
                 "  Budi,\t\" Jl. Asia  \",  0812\r\n",
                 {{"Budi", " Jl. Asia  ", "0812"}}},
        ReadCase{"60-character name keeps 50", k60 + ",x,1\r\n", {{k60.substr(0, 50), "x", "1"}}},
        ReadCase{"60-character quoted name keeps 50, rest to its quote skipped",
                 "\"" + k60 + ", \"\"more\"\"\",x,1\r\n",
                 {{k60.substr(0, 50), "x", "1"}}},
        ReadCase{"Ctrl-Z at the start of a line ends the file",
                 "a,b,c\r\n\x1A" "d,e,f\r\n",
                 {{"a", "b", "c"}}},
        ReadCase{"Ctrl-Z ends an unquoted value and the file", "a,b\x1A,c\r\nd,e,f\r\n", {{"a", "b", ""}}},
        ReadCase{"doubled quotes give one", "\"Ani \"\"Nona\"\" W\",x,1\r\n", {{"Ani \"Nona\" W", "x", "1"}}},
        ReadCase{"line break inside quotes stays in the value",
                 "Budi,\"Jl. Asia 5\r\nRT 3\",0812\r\nAni,Solo,0813\r\n",
                 {{"Budi", "Jl. Asia 5\r\nRT 3", "0812"}, {"Ani", "Solo", "0813"}}},
        ReadCase{"LF-only lines (spreadsheets on Linux)",
                 "Budi,Bandung,0812\nAni,\"Solo\",0813\n",
                 {{"Budi", "Bandung", "0812"}, {"Ani", "Solo", "0813"}}},
        ReadCase{"last line without a line end", "a,b,c\r\nd,e,f", {{"a", "b", "c"}, {"d", "e", "f"}}},
        ReadCase{"text after a closing quote skipped", "\"Budi\" x y,Bandung ,0812\r\n",
                 {{"Budi", "Bandung ", "0812"}}},
        ReadCase{"empty quoted value assigns empty", "\"\",\"\",\"\"\r\n", {{"", "", ""}}},
        ReadCase{"blank-only values give nothing", "   ,\t,  \r\n", {{"", "", ""}}},
        ReadCase{"empty line is a record without values", "a,b,c\r\n\r\nd,e,f\r\n",
                 {{"a", "b", "c"}, {"", "", ""}, {"d", "e", "f"}}},
        ReadCase{"header line is an ordinary record", "Nama,Alamat,No HP\r\nBudi,Bandung,0812\r\n",
                 {{"Nama", "Alamat", "No HP"}, {"Budi", "Bandung", "0812"}}},
        ReadCase{"CR CR LF from a text-mode writer", "a,b,c\r\r\nd,e,f\r\r\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        ReadCase{"unclosed quote runs over line breaks to the next quote",
                 "\"Budi,Bandung,0812\r\nAni,Solo\",0813\r\nEka,Medan,0814\r\n",
                 {{"Budi,Bandung,0812\r\nAni,Solo", "0813", ""}, {"Eka", "Medan", "0814"}}},
        ReadCase{"unclosed quote to the end of the data", "a,\"never closed\r\nb,c\r\n",
                 {{"a", "never closed\r\nb,c\r\n", ""}}},
        ReadCase{"quoted extra column with a line break stays in its record",
                 "a,b,c,\"note\r\nmore\"\r\nd,e,f\r\n",
                 {{"a", "b", "c"}, {"d", "e", "f"}}},
        ReadCase{"NO_HP keeps 20 characters", "a,b,+62812345678901234567\r\n",
                 {{"a", "b", "+6281234567890123456"}}},
        ReadCase{"only a Ctrl-Z", "\x1A", {}},
        ReadCase{"empty file", "", {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) {
      std::string name;
      for (const char* c = info.param.label; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// Text as spreadsheets save it: UTF-8 with and without BOM, Windows-1252.
TEST(CsvReadText, Utf8WithByteOrderMarkAsExcelSavesCsvUtf8) {
  EXPECT_EQ(readAll("\xEF\xBB\xBFJos\xC3\xA9,Caf\xC3\xA9,0812\r\n"),
            (Records{{"Jos\xC3\xA9", "Caf\xC3\xA9", "0812"}}));
}

TEST(CsvReadText, Windows1252BytesConvertedToUtf8) {
  // "René", "Straße 5" and "€ 10" saved by a Windows spreadsheet in the ANSI code page; 0x80 is the euro sign.
  EXPECT_EQ(readAll("Ren\xE9,Stra\xDF" "e 5,\x80 10\r\n"),
            (Records{{"Ren\xC3\xA9", "Stra\xC3\x9F" "e 5", "\xE2\x82\xAC 10"}}));
}

TEST(CsvReadText, OneInvalidByteMakesTheWholeFileWindows1252) {
  // The first line is valid UTF-8 on its own, but the file is decided as a whole.
  EXPECT_EQ(readAll("Jos\xC3\xA9,a,1\r\nRen\xE9,b,2\r\n"),
            (Records{{"Jos\xC3\x83\xC2\xA9", "a", "1"}, {"Ren\xC3\xA9", "b", "2"}}));
}

TEST(CsvReadText, ByteOrderMarkWithInvalidBytesStaysUtf8) {
  const DecodedCsv d = decodeCsv("\xEF\xBB\xBF" "a\xFF,b\r\n");
  EXPECT_EQ(d.encoding, TextEncoding::Utf8);
  EXPECT_EQ(d.text, "a\xEF\xBF\xBD,b\r\n");
}

TEST(CsvReadText, WidthCountsCharactersNeverSplitsOne) {
  // 25 two-byte characters then more: the 50-character name holds 50
  // characters (far more than 50 bytes) and ends on a whole character.
  std::string name;
  for (int i = 0; i < 30; ++i) name += "\xC3\xA9";  // é
  for (int i = 0; i < 30; ++i) name += "\xE2\x82\xAC";  // €
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += "\xC3\xA9";
  for (int i = 0; i < 20; ++i) expected += "\xE2\x82\xAC";
  EXPECT_EQ(readAll("\"" + name + "\",x,1\r\n" + name + ",y,2\r\n"),
            (Records{{expected, "x", "1"}, {expected, "y", "2"}}));
}

TEST(CsvReadText, Windows1252WidthCountsConvertedCharacters) {
  // 60 "é" bytes in the ANSI code page are 60 characters of two UTF-8 bytes.
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(readAll(std::string(60, '\xE9') + ",x,1\r\n"), (Records{{expected, "x", "1"}}));
}

TEST(CsvReadText, BinaryJunkAndNulsReadWithoutHarm) {
  std::string junk("\x00\x01\xFE\xFF\"\x00,\n\x9D\x81", 10);
  for (int i = 0; i < 300; ++i) junk += static_cast<char>(i * 37);
  const Records records = readAll(junk);
  EXPECT_FALSE(records.empty());
}

// Whole files as spreadsheets export a contact sheet.
TEST(CsvReadExport, ExcelOnWindowsAnsiCrLfWithHeading) {
  // Excel "CSV (Comma delimited)": ANSI code page, CR LF, quotes only where
  // needed, a cell with Alt+Enter line break quoted, numbers as typed.
  const std::string file =
      "Nama,Alamat,No HP\r\n"
      "Andr\xE9 Wijaya,\"Jl. Braga 12, Bandung\",081234567890\r\n"
      "\"Siti \"\"Ucok\"\" Rahayu\",\"Perum Griya Asri\r\nBlok C-7\",+6285712345678\r\n"
      "Eko Pratama,,0813 5555 1212\r\n";
  EXPECT_EQ(readAll(file), (Records{
                               {"Nama", "Alamat", "No HP"},
                               {"Andr\xC3\xA9 Wijaya", "Jl. Braga 12, Bandung", "081234567890"},
                               {"Siti \"Ucok\" Rahayu", "Perum Griya Asri\r\nBlok C-7", "+6285712345678"},
                               {"Eko Pratama", "", "0813 5555 1212"},
                           }));
}

TEST(CsvReadExport, LibreOfficeOnLinuxUtf8Lf) {
  // LibreOffice Calc "Text CSV", UTF-8, LF line ends, a line break inside a
  // cell written as LF, a trailing empty column kept as ",".
  const std::string file =
      "Wayan Sudarma,\"Jl. Raya Ubud 5\nGianyar, Bali\",081999000111\n"
      "Jos\xC3\xA9 Ram\xC3\xADrez,Stra\xC3\x9F" "e 1,\n"
      "\"Dewi Lestari\",\"\",\"0856\"\n";
  EXPECT_EQ(readAll(file), (Records{
                               {"Wayan Sudarma", "Jl. Raya Ubud 5\nGianyar, Bali", "081999000111"},
                               {"Jos\xC3\xA9 Ram\xC3\xADrez", "Stra\xC3\x9F" "e 1", ""},
                               {"Dewi Lestari", "", "0856"},
                           }));
}

// The import loop reads into the same buffer: a field a line has no value
// for is empty, never the previous line's value.
TEST(CsvReadBuffer, UnfilledFieldsAreEmptyNotThePreviousRecordsValues) {
  RecordCursor cursor(kContact);
  cursor.reset("Budi,Bandung,0812\r\nAni,,\r\nCici\r\n");
  std::vector<std::string> values;
  ASSERT_TRUE(cursor.next(values));
  ASSERT_TRUE(cursor.next(values));
  EXPECT_EQ(values, (std::vector<std::string>{"Ani", "", ""}));
  ASSERT_TRUE(cursor.next(values));
  EXPECT_EQ(values, (std::vector<std::string>{"Cici", "", ""}));
  ASSERT_TRUE(cursor.previous(values));
  EXPECT_EQ(values, (std::vector<std::string>{"Ani", "", ""}));
}

TEST(CsvReadBuffer, AShorterValueReplacesTheWholeField) {
  RecordCursor cursor(kContact);
  cursor.reset("Budi Santoso,Bandung,0812\r\nAni,\"\",0813\r\n");
  std::vector<std::string> values;
  ASSERT_TRUE(cursor.next(values));
  ASSERT_TRUE(cursor.next(values));
  EXPECT_EQ(values, (std::vector<std::string>{"Ani", "", "0813"}));
}

}  // namespace
}  // namespace delimo
