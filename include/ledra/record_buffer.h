// One record of a file, laid out by its declaration: the buffer every record
// operation reads into and writes from.
//
// Fields are reached by the system's handles (INB::TEXT) or by name
// ("INB:TEXT"). Text set into a field is cut to the field's maximum in
// characters, never splitting a UTF-8 sequence. Number fields keep the range
// of their type: BYTE wraps to 0..255, LONG/DATE/TIME to 32 bits, decimals
// keep their lowest digits. Reading a text as a number parses its leading
// integer; reading a number as text gives its decimal form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ledra/layout.h"

namespace ledra {

class RecordBuffer {
 public:
  explicit RecordBuffer(const FileDecl& decl);

  const FileDecl& declaration() const { return *decl_; }
  int fieldCount() const { return static_cast<int>(decl_->fields.size()); }

  // Blank the buffer: every number 0, every text empty.
  void blank();

  void setText(Field f, std::string_view value);
  // The text of a text field; for number fields their decimal form.
  std::string text(Field f) const;
  // Reference to a text field's stored value (empty for number fields).
  const std::string& textRef(Field f) const { return texts_.at(f.index); }

  void setNumber(Field f, std::int64_t value);
  std::int64_t number(Field f) const;

  // DATE / TIME fields hold the runtime's numbers (ledra/dates.h).
  void setDate(Field f, std::int32_t dateNumber) { setNumber(f, dateNumber); }
  std::int32_t date(Field f) const { return static_cast<std::int32_t>(number(f)); }
  void setTime(Field f, std::int32_t timeNumber) { setNumber(f, timeNumber); }
  std::int32_t time(Field f) const { return static_cast<std::int32_t>(number(f)); }

  // By name; an unknown name throws std::out_of_range (a program error).
  Field field(std::string_view name) const;
  void setText(std::string_view name, std::string_view value) { setText(field(name), value); }
  std::string text(std::string_view name) const { return text(field(name)); }
  void setNumber(std::string_view name, std::int64_t v) { setNumber(field(name), v); }
  std::int64_t number(std::string_view name) const { return number(field(name)); }

  bool operator==(const RecordBuffer& o) const { return numbers_ == o.numbers_ && texts_ == o.texts_; }

 private:
  void check(Field f) const;
  const FileDecl* decl_;
  std::vector<std::int64_t> numbers_;
  std::vector<std::string> texts_;
};

}  // namespace ledra
