// delimo: comma-delimited text files as record files without keys.
//
// A record is one line: the fields in declaration order separated by ",",
// each text field written in double quotes (quotes inside doubled, trailing
// blanks removed), ended by CR LF. Reading follows the driver's rules: blanks,
// tabs and CRs before a value are skipped; quoted values may hold commas and
// line breaks; a field takes at most its width in characters; a line with
// fewer values leaves the remaining fields untouched; Ctrl-Z ends the file.
//
// Text: files are read as UTF-8 when the whole file is valid UTF-8 (a leading
// byte-order mark is skipped), otherwise as Windows-1252 converted to UTF-8;
// they are written as UTF-8. Widths count characters, never split one.
//
// One CsvFile serves one open file; not thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace delimo {

struct FieldSpec {
  std::string name;       // e.g. "CONCSV:NAMA"
  std::size_t width = 0;  // characters the field holds (STRING(50) -> 50)
  bool isText = true;     // number fields are written as plain decimal text
};

// Outcome of an operation: code 0 = success. Codes follow the record layer's
// runtime codes: 2 file not found, 5 access denied / write failure,
// 33 end of file (no record), 37 file not open, 90 other I/O failure.
struct [[nodiscard]] Status {
  int code = 0;
  std::string text;
  bool ok() const { return code == 0; }
  static Status Ok() { return {}; }
};

enum class OpenMode { ReadWrite, ReadOnly };

class CsvFile {
 public:
  explicit CsvFile(std::vector<FieldSpec> fields);
  ~CsvFile();
  CsvFile(const CsvFile&) = delete;
  CsvFile& operator=(const CsvFile&) = delete;

  // Opens `path` (used as given: no folder is prefixed). With `create`, a
  // missing file is created empty; without, a missing file gives code 2.
  // `exclusive` takes an exclusive lock so that no other process opens it.
  Status open(const std::string& path, OpenMode mode, bool exclusive, bool create);
  void close();
  bool isOpen() const;

  // Positions before the first record (next) / after the last (previous).
  void setStart();
  // Reads the next / previous record. Assigns only the fields the line holds a
  // value for; the others keep what `values` held (values is resized to the
  // field count first). Code 33 at the end.
  Status next(std::vector<std::string>& values);
  Status previous(std::vector<std::string>& values);
  // Appends one record at the end of the file.
  Status add(const std::vector<std::string>& values);
  // Removes every record.
  Status empty();
  // Writes after beginBatch may be held in memory until flush.
  void beginBatch();
  Status flush();
  // Number of records in the file.
  Status count(long& records);

  const std::vector<FieldSpec>& fields() const { return fields_; }

 private:
  struct Impl;
  std::vector<FieldSpec> fields_;
  Impl* impl_;
};

}  // namespace delimo
