// delimo: comma-delimited text files as record files without keys.
//
// A record is one line: the fields in declaration order separated by ",",
// each text field written in double quotes (quotes inside doubled, trailing
// blanks removed), ended by CR LF. Reading follows the driver's rules: blanks,
// tabs and CRs before a value are skipped; quoted values may hold commas and
// line breaks; a field takes at most its width in characters; a field the
// line gives no value is empty; Ctrl-Z ends the file. Files separated by ";"
// or tabs are read as well (the separator is told from the file, see
// delimo/csv_dialect.h), and records added to them use their separator.
// A record ends with CR LF or a bare LF (spreadsheets on Linux write LF).
// The full rules are in delimo/csv_record.h and docs/csv-format.md.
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
  std::size_t width = 0;  // characters the field holds (STRING(50) -> 50); 0: no limit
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
  // `exclusive` takes an exclusive lock so that no other process opens it;
  // otherwise a shared lock (flock, not waited for: a held lock gives code 5).
  // Files are created readable by their owner only.
  Status open(const std::string& path, OpenMode mode, bool exclusive, bool create);
  // Writes what a batch still holds (call flush first to learn of a failure).
  void close();
  bool isOpen() const;

  // Positions before the first record (next) / after the last (previous).
  // Rereads the file when another process changed it since.
  void setStart();
  // Reads the next / previous record into `values` (one text per field); a
  // field the line holds no value for is empty. Code 33 at the end.
  Status next(std::vector<std::string>& values);
  Status previous(std::vector<std::string>& values);
  // Appends one record at the end of the file (in the file's encoding:
  // UTF-8, or Windows-1252 for a file read as Windows-1252). Outside a batch
  // it is written through before the call returns. Code 5 when the file is
  // read-only or the write falls short (the file is then left as it was).
  Status add(const std::vector<std::string>& values);
  // Removes every record.
  Status empty();
  // Writes after beginBatch are held in memory until flush (reads see them
  // at once); flush writes them, syncs the file and ends the batch.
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
