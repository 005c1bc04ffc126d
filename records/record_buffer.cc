/*
 * Holds one record of a declared file as two vectors, one of numbers and one of texts, both
 * indexed by field, and checks every access against the field count. The setters coerce a value to
 * the field's declared type: text put into a number field is parsed, a number put into a text
 * field is written as digits, and both are cut to the field's limits. The getters convert the
 * other way, so any field can be read as text or as a number.
 */
#include "ledra/record_buffer.h"

#include <charconv>
#include <stdexcept>

#include "text/utf8.h"

namespace ledra {

// Every field gets a slot in both vectors; the slot a field's type does not use stays 0 or empty.
RecordBuffer::RecordBuffer(const FileDecl& decl)
    : decl_(&decl), numbers_(decl.fields.size(), 0), texts_(decl.fields.size()) {}

void RecordBuffer::blank() {
  for (auto& n : numbers_) n = 0;
  for (auto& t : texts_) t.clear();
}

void RecordBuffer::check(Field f) const {
  // A bad index throws std::out_of_range, naming the file's label.
  if (f.index < 0 || f.index >= fieldCount())
    throw std::out_of_range("field " + std::to_string(f.index) + " of " + decl_->label);
}

Field RecordBuffer::field(std::string_view name) const {
  int i = decl_->fieldIndex(name);
  if (i < 0) throw std::out_of_range("no field " + std::string(name) + " in " + decl_->label);
  return Field{i};
}

void RecordBuffer::setText(Field f, std::string_view value) {
  check(f);
  const FieldDecl& fd = decl_->fields[f.index];
  if (!fd.isText()) {
    std::int64_t v = 0;
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    // One '+' is skipped because from_chars rejects it; unparsable text leaves 0, and " +12x"
    // gives 12.
    if (i < value.size() && value[i] == '+') ++i;
    std::from_chars(value.data() + i, value.data() + value.size(), v);
    setNumber(f, v);
    return;
  }
  texts_[f.index] = text::cutToChars(value, static_cast<std::size_t>(fd.maxChars));
}

std::string RecordBuffer::text(Field f) const {
  check(f);
  if (decl_->fields[f.index].isText()) return texts_[f.index];
  return std::to_string(numbers_[f.index]);
}

void RecordBuffer::setNumber(Field f, std::int64_t v) {
  check(f);
  const FieldDecl& fd = decl_->fields[f.index];
  switch (fd.type) {
    // Byte keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
    case FieldType::Byte: v = static_cast<std::uint8_t>(v); break;
    case FieldType::Long:
    case FieldType::Date:
    // These types wrap into the signed 32-bit range: 4294967295 becomes -1.
    case FieldType::Time: v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); break;
    case FieldType::Decimal: {
      std::int64_t limit = 1;
      // Decimal keeps the last maxChars digits and the sign: with maxChars 3, 12345 becomes 345.
      for (int i = 0; i < fd.maxChars; ++i) limit *= 10;
      v %= limit;
      break;
    }
    case FieldType::CString:
    case FieldType::String:
      // Text fields store the digit string, and their numbers_ slot is left as it was.
      texts_[f.index] = text::cutToChars(std::to_string(v), static_cast<std::size_t>(fd.maxChars));
      return;
  }
  numbers_[f.index] = v;
}

std::int64_t RecordBuffer::number(Field f) const {
  check(f);
  if (!decl_->fields[f.index].isText()) return numbers_[f.index];
  const std::string& t = texts_[f.index];
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  std::int64_t v = 0;
  // No '+' is skipped here, so "+5" reads as 0.
  std::from_chars(t.data() + i, t.data() + t.size(), v);
  return v;
}

}  // namespace ledra
