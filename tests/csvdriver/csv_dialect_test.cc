// Files as spreadsheets really write them: the separator and the encoding are
// told from the file, and what is not text is told apart before reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delimo/csv_dialect.h"
#include "delimo/csv_file.h"
#include "delimo/record_cursor.h"
#include "support/temp_dir.h"

namespace delimo {
namespace {

using Values = std::vector<std::string>;

// The same three contact fields as the other driver tests: widths 50, 50 and 20 characters, each
// with the flag true. inspectCsvFile below is given their count, kContact.size(), as the number of
// fields to expect.
const std::vector<FieldSpec> kContact = {
    {"CONCSV:NAMA", 50, true}, {"CONCSV:ALAMAT", 50, true}, {"CONCSV:NO_HP", 20, true}};

// UTF-16 bytes of ASCII/Latin-1 text, with or without a byte-order mark.
std::string utf16(const std::string& latin1, bool bigEndian, bool mark) {
  std::string out;
  // The byte-order mark comes first, in the same byte order the loop then uses: FE FF for
  // big-endian, FF FE for little-endian.
  if (mark) out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Each input byte becomes one 16-bit unit with a zero high byte, so only characters below 256
  // come out right. For example, 'A' gives the bytes 00 41 big-endian and 41 00 little-endian.
  for (const char c : latin1) {
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

// One detection case. label is printed when the check fails, text is the sample, and expected is
// the separator detectDelimiter must return for it.
struct DelimiterCase {
  const char* label;
  std::string text;
  char expected;
};

class CsvDelimiter : public ::testing::TestWithParam<DelimiterCase> {};

TEST_P(CsvDelimiter, IsToldFromTheRecords) {
  EXPECT_EQ(detectDelimiter(GetParam().text, 3), GetParam().expected) << GetParam().label;
}

// The cases set the rules for separators inside values. A comma inside an unquoted address does
// not beat semicolons or tabs. A semicolon inside quotes is not counted. One column and empty text
// fall back to ','. In "a,b;c" both separators split the line into two fields, and the tie goes to
// ','.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvDelimiter,
    ::testing::Values(
        DelimiterCase{"commas", "Budi,Bandung,0812\r\nAni,Bogor,0813\r\n", ','},
        DelimiterCase{"semicolons with commas in addresses (Indonesian locale)",
                      "Nama;Alamat;No HP\r\nBudi;Jl. Merdeka 5, Bandung;0812\r\nAni;Bogor;0813\r\n", ';'},
        DelimiterCase{"tabs (Unicode text export)", "Budi\tJl. A, No 5\t0812\r\nAni\tBogor\t0813\r\n", '\t'},
        DelimiterCase{"commas with a semicolon inside a quoted address",
                      "Budi,\"Blok A; No 5\",0812\r\nAni,Bogor,0813\r\n", ','},
        DelimiterCase{"one column", "Budi\r\nAni\r\n", ','},
        DelimiterCase{"empty text", "", ','},
        DelimiterCase{"tie between two-field splits goes to the comma", "a,b;c\r\n", ','}));

// One classification case: the raw bytes of a file and the kind classifyBytes must report.
struct KindCase {
  const char* label;
  std::string bytes;
  FileKind expected;
};

class CsvKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(CsvKind, TellsTextFromWhatIsNot) {
  EXPECT_EQ(classifyBytes(GetParam().bytes), GetParam().expected) << GetParam().label;
}

// Text covers a lone high byte with a trailing Ctrl-Z and also UTF-16 with its many zero bytes.
// The zip and compound-document signatures give Spreadsheet. A header of other junk, or 200
// control bytes before a short CSV line, give Binary.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvKind,
    ::testing::Values(
        KindCase{"plain CSV", "Budi,Bandung,0812\r\n", FileKind::Text},
        KindCase{"Windows-1252 with Ctrl-Z", "Jos\xE9,Bandung,0812\r\n\x1A", FileKind::Text},
        KindCase{"UTF-16 with tabs", utf16("Budi\tBandung\t0812\r\n", false, true), FileKind::Text},
        KindCase{"xlsx (zip)", std::string("PK\x03\x04\x14\0\x06\0", 8) + "[Content_Types].xml", FileKind::Spreadsheet},
        KindCase{"xls (compound document)", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10),
                 FileKind::Spreadsheet},
        KindCase{"binary junk", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0", 12), FileKind::Binary},
        KindCase{"control characters", std::string(200, '\x01') + "a,b,c", FileKind::Binary}));

// encoding and delimiter are what inspectCsvFile must report for bytes. records are the UTF-8
// values CsvFile must read back, and their count is the profile's record count.
struct FileCase {
  const char* label;
  std::string bytes;
  TextEncoding encoding;
  char delimiter;
  std::vector<Values> records;
};

class CsvRealFiles : public ::testing::TestWithParam<FileCase> {};

// Each file is read through CsvFile as the import reads it, and inspected as
// the preview describes it.
TEST_P(CsvRealFiles, ReadFieldByField) {
  const FileCase& c = GetParam();
  testsupport::TempDir tmp("delimo-dialect");
  const std::string path = tmp / "kontak.csv";
  testsupport::writeFile(path, c.bytes);

  // The profile is taken from the path alone, before any CsvFile opens it. Its record count must
  // match the expected records, so text after a Ctrl-Z is not counted.
  const CsvProfile profile = inspectCsvFile(path, kContact.size());
  ASSERT_TRUE(profile.status.ok()) << c.label;
  EXPECT_EQ(profile.kind, FileKind::Text) << c.label;
  EXPECT_EQ(profile.encoding, c.encoding) << c.label;
  EXPECT_EQ(profile.delimiter, c.delimiter) << c.label;
  EXPECT_EQ(profile.records, static_cast<long>(c.records.size())) << c.label;

  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path, OpenMode::ReadOnly, false, false).ok());
  std::vector<Values> got;
  // One buffer, filled with "~", is reused for every record. A field the line has no value for
  // must come back empty, never "~" or the previous record's value (see the "Dewi" record).
  Values v(3, "~");
  while (f.next(v).ok()) got.push_back(v);
  EXPECT_EQ(got, c.records) << c.label;
}

// In the Excel case, the single high byte comes back as two UTF-8 bytes. The doubled quotes in the
// quoted address become one, and the line after the Ctrl-Z is never read. UTF-16 big-endian is
// recognised without a mark, and in UTF-16 a Ctrl-Z unit ends the data just as the byte does.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvRealFiles,
    ::testing::Values(
        FileCase{"Excel (Windows-1252, CR LF, Ctrl-Z)",
                 "Jos\xE9,\"Jl. \"\"Mawar\"\", 5\",0812\r\nAni,,0813\r\n\x1A" "junk,after,eof\r\n",
                 TextEncoding::Windows1252, ',',
                 {{"Jos\xC3\xA9", "Jl. \"Mawar\", 5", "0812"}, {"Ani", "", "0813"}}},
        FileCase{"UTF-8 with a byte-order mark and a line break in quotes",
                 "\xEF\xBB\xBFWayan,\"Ubud\nBali\",0819\r\nDewi\r\n", TextEncoding::Utf8, ',',
                 {{"Wayan", "Ubud\nBali", "0819"}, {"Dewi", "", ""}}},
        FileCase{"Indonesian locale: semicolons", "Budi;Jl. Merdeka 5, Bandung;0812\r\nAni;;0813\r\n",
                 TextEncoding::Utf8, ';', {{"Budi", "Jl. Merdeka 5, Bandung", "0812"}, {"Ani", "", "0813"}}},
        FileCase{"Unicode text: UTF-16LE with tabs",
                 utf16("Budi\tJl. A, No 5\t0812\r\nAni\t\t0813\r\n", false, true), TextEncoding::Utf16Le, '\t',
                 {{"Budi", "Jl. A, No 5", "0812"}, {"Ani", "", "0813"}}},
        FileCase{"UTF-16BE without a mark", utf16("Budi,Bogor,0812\r\n", true, false), TextEncoding::Utf16Be, ',',
                 {{"Budi", "Bogor", "0812"}}},
        FileCase{"UTF-16 Ctrl-Z ends the data", utf16("Budi\tBogor\t0812\r\n\x1Ax\ty\tz\r\n", false, true),
                 TextEncoding::Utf16Le, '\t', {{"Budi", "Bogor", "0812"}}}));

TEST(CsvUtf16, SurrogatePairsAndUnpairedSurrogates) {
  // U+1F60A (emoji) as a pair, then a lone high surrogate.
  const std::string le("\x3D\xD8\x0A\xDE\x3D\xD8" "a\0", 8);
  // The lone surrogate becomes the three bytes of the replacement character U+FFFD. The following
  // "a" is still decoded, so one bad unit does not swallow the rest.
  EXPECT_EQ(utf16ToUtf8(le, false), "\xF0\x9F\x98\x8A\xEF\xBF\xBD" "a");
}

TEST(CsvInspect, MissingFileAndFolderAreReported) {
  testsupport::TempDir tmp("delimo-dialect");
  // A missing path gives code 2 and a folder gives code 5, the codes CsvFile::open reports with
  // "File Not Found" and "Access Denied".
  EXPECT_EQ(inspectCsvFile(tmp / "none.csv", 3).status.code, 2);
  EXPECT_EQ(inspectCsvFile(tmp.string(), 3).status.code, 5);
}

TEST(CsvAdd, ARecordAddedToASemicolonFileUsesSemicolons) {
  testsupport::TempDir tmp("delimo-dialect");
  const std::string path = tmp / "kontak.csv";
  testsupport::writeFile(path, "Budi;Bogor;0812\r\n");
  CsvFile f(kContact);
  ASSERT_TRUE(f.open(path, OpenMode::ReadWrite, false, false).ok());
  // add follows the separator found in the existing line. Each value is quoted and joined with
  // ';', and the new line ends with CR LF.
  ASSERT_TRUE(f.add({"Ani", "Bandung", "0813"}).ok());
  f.close();
  EXPECT_EQ(testsupport::readFile(path), "Budi;Bogor;0812\r\n\"Ani\";\"Bandung\";\"0813\"\r\n");
}

}  // namespace
}  // namespace delimo
