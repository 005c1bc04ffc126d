// delimo: how a CSV file is written, told from the file itself.
//
// Separator. Spreadsheets write "," — or ";" where the comma is the decimal
// mark (Indonesian, German and other locales) — and their "Unicode text"
// exports separate fields with tabs. detectDelimiter looks at the first
// records (quotes respected) and picks the separator that splits the most of
// them into exactly the record's field count, then into at least two fields;
// ties go to "," first, then ";". Text without any of them is ",".
//
// Kind. A file the import cannot read as text is told apart before reading
// it: a spreadsheet's own format (the zip container of .xlsx/.ods, the
// compound document of .xls) or other binary data (NUL bytes or many control
// characters in text that is not UTF-16).
//
// inspectCsvFile reads a whole file and reports all of it: whether it could
// be read, its kind, its encoding (csv_text.h) and its separator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "delimo/csv_file.h"
#include "delimo/csv_text.h"

namespace delimo {

char detectDelimiter(std::string_view utf8Text, std::size_t fieldCount);

enum class FileKind { Text, Spreadsheet, Binary };

// From the file's raw bytes (its first 64 KiB are enough).
FileKind classifyBytes(std::string_view raw);

struct CsvProfile {
  Status status;  // 0 read; 2 not found; 5 not readable (a folder, no permission); 90 other
  FileKind kind = FileKind::Text;
  TextEncoding encoding = TextEncoding::Utf8;
  bool byteOrderMark = false;
  char delimiter = ',';
  long records = 0;  // records a read would give (Text only)
};

CsvProfile inspectCsvFile(const std::string& path, std::size_t fieldCount);

}  // namespace delimo
