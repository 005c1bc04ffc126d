// delimo record layer: one line of comma-delimited text <-> field values.
//
// Reading (parseRecord), on decoded UTF-8 text (see csv_text.h):
// - A record ends at a line feed; a CR LF pair is the usual end, a bare LF
//   (what spreadsheets on Linux write) is accepted too. The data's end also
//   ends the last record. A record exists wherever data remains, so an empty
//   line is a record that gives no field a value.
// - The delimiter is "," unless the caller names another (";" or a tab; see
//   csv_dialect.h). Per value: blanks, tabs (unless the tab is the
//   delimiter) and CRs before it are skipped. A delimiter right there is an
//   empty value.
// - A quoted value runs to the next single double quote; "" inside gives one
//   double quote; commas and line breaks inside are part of the value. An
//   unclosed quote therefore takes the following text, line breaks included,
//   up to the next double quote or the end of the data.
// - An unquoted value runs to the next delimiter or line end (CRs just before the
//   line feed are part of the line end, not the value).
// - A field keeps at most its width in characters (width 0: no limit); the
//   rest of the value is skipped. Anything after a value up to the next
//   delimiter or line end is skipped.
// - Values beyond the last field are skipped with the same quoting rules, so
//   a line break inside a quoted extra column does not start a new record.
// - A field the line holds no value for keeps what the caller's vector held
//   (RecordCursor empties the vector before each read).
//
// Writing (formatRecord): text fields cut to their width, Ctrl-Z removed
// (it would end the file for every later reader), double quotes doubled,
// trailing blanks removed, always enclosed in double quotes; number fields
// as plain decimal text; fields joined by the delimiter; the line ends with
// CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "delimo/csv_file.h"

namespace delimo {

// Parses the record starting at byte `pos` of `text`. Returns false when no
// data remains there (end of file). On success `end` is where the next record
// starts. With `values` null the record is only measured (no copying);
// otherwise `values` must already hold fields.size() entries.
bool parseRecord(std::string_view text, std::size_t pos, const std::vector<FieldSpec>& fields,
                 std::vector<std::string>* values, std::size_t& end, char delimiter = ',');

// Appends the line for `values` (missing entries count as empty) to `out`.
// Fails with code 90 when a number field holds something other than plain
// decimal text, leaving `out` as it was.
Status formatRecord(const std::vector<FieldSpec>& fields, const std::vector<std::string>& values,
                    std::string& out, char delimiter = ',');

}  // namespace delimo
