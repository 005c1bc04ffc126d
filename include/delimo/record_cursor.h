// delimo reading position over a CSV file's decoded text.
//
// Records are read in file order only. Reading forward remembers where each
// record starts, so reading backward (which cannot find record boundaries by
// scanning back: a quoted value may hold line breaks) reuses those offsets,
// measuring the rest of the file first when needed.
//
// Position rules (those of a record file in natural order):
// - after setStart, next reads the first record and previous the last;
// - after reading record k either way, next reads k+1 and previous k-1;
// - after next fails at the end, previous reads the last record and next
//   reads a record added since; after previous fails at the beginning, next
//   reads the first record.
// Text appended later (added records) is seen by the next reads.
//
// The delimiter is told from the text when it is set (csv_dialect.h), so a
// file whose records are separated by ";" or tabs reads field by field too.
// Each read starts from empty fields: a field the record gives no value
// (an empty or missing value) is empty, never what an earlier record held.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "delimo/csv_file.h"

namespace delimo {

class RecordCursor {
 public:
  explicit RecordCursor(const std::vector<FieldSpec>& fields) : fields_(&fields) {}

  // Replaces the text (valid UTF-8, as decodeCsv gives), tells its
  // delimiter and positions at start.
  void reset(std::string text);
  char delimiter() const { return delimiter_; }
  const std::string& text() const { return text_; }
  // Appends the decoded text of added records.
  void append(std::string_view moreText);
  // Drops text from byte `size` on (undoing an append that was not kept).
  void truncate(std::size_t size);

  void setStart();
  // Both return false at the end / beginning; `values` is set to the field
  // count of empty texts, then the fields the record holds a value for are
  // assigned.
  bool next(std::vector<std::string>& values);
  bool previous(std::vector<std::string>& values);
  std::size_t count();

 private:
  static constexpr long kLast = -2;  // previous reads the last record
  bool indexUpTo(std::size_t k);      // true when record k exists
  void readAt(std::size_t k, std::vector<std::string>& values);
  void forgetLastRecord();
  void emptyFields(std::vector<std::string>& values) const;

  const std::vector<FieldSpec>* fields_;
  std::string text_;
  char delimiter_ = ',';
  std::vector<std::size_t> starts_;  // start of every record measured so far
  std::size_t scanEnd_ = 0;          // where the record after them starts
  bool complete_ = false;            // every record is in starts_
  long nextIndex_ = 0;
  long prevIndex_ = kLast;
};

}  // namespace delimo
