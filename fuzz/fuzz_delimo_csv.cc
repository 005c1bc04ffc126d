// Fuzz target for the CSV driver's reading path: any bytes are decoded and
// read forward and backward. Checks: no crash; every value is valid UTF-8
// within its field's width; backward reading yields the forward records in
// reverse; count agrees; each record written out and read back gives its
// values without trailing blanks; Windows-1252 decoding is reversible.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "delimo/csv_record.h"
#include "delimo/csv_text.h"
#include "delimo/record_cursor.h"
#include "text/utf8.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string withoutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void readAll(const delimo::DecodedCsv& decoded, const std::vector<delimo::FieldSpec>& fields) {
  delimo::RecordCursor cursor(fields);
  cursor.reset(decoded.text);
  std::vector<std::vector<std::string>> forward;
  std::vector<std::string> values;
  for (;;) {
    values.assign(fields.size(), std::string());
    if (!cursor.next(values)) break;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      check(text::isValidUtf8(values[f]));
      if (fields[f].width) check(text::countChars(values[f]) <= fields[f].width);
    }
    forward.push_back(values);
  }
  check(cursor.count() == forward.size());

  cursor.setStart();
  for (std::size_t k = forward.size(); k-- > 0;) {
    values.assign(fields.size(), std::string());
    check(cursor.previous(values));
    check(values == forward[k]);
  }
  values.assign(fields.size(), std::string());
  check(!cursor.previous(values));
  check(cursor.next(values) == !forward.empty());

  std::string written;
  for (const auto& record : forward) check(formatRecord(fields, record, written).ok());
  std::size_t pos = 0;
  for (const auto& record : forward) {
    values.assign(fields.size(), std::string("untouched"));
    std::size_t end;
    check(delimo::parseRecord(written, pos, fields, &values, end));
    for (std::size_t f = 0; f < fields.size(); ++f) check(values[f] == withoutTrailingBlanks(record[f]));
    pos = end;
  }
  std::size_t end;
  check(!delimo::parseRecord(written, pos, fields, &values, end));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const delimo::DecodedCsv decoded = delimo::decodeCsv(raw);
  check(text::isValidUtf8(decoded.text));
  check(decoded.dataEnd <= raw.size());
  if (decoded.encoding == delimo::TextEncoding::Windows1252)
    check(delimo::utf8ToWindows1252(decoded.text) == raw.substr(0, decoded.dataEnd));

  static const std::vector<delimo::FieldSpec> contact = {
      {"CONCSV:NAMA", 50, true}, {"CONCSV:ALAMAT", 50, true}, {"CONCSV:NO_HP", 20, true}};
  static const std::vector<delimo::FieldSpec> narrow = {{"A", 1, true}, {"B", 0, true}};
  readAll(decoded, contact);
  readAll(decoded, narrow);
  return 0;
}
