// The "+62" form of the contacts' phone numbers.
//
// At every start the main window rewrites the stored contact numbers into the
// international form of Indonesia, so that a contact matches the sender
// numbers the phone reports ("+62812..."): a number beginning with "0" gets
// "+62" in place of the 0, one beginning with "62" gets a leading "+", and
// every other number (already "+62...", another country, a short code) stays.
//
// A contact number holds at most 15 characters. A national number long
// enough that its "+62" form would not fit is left exactly as it is and
// counted, never cut: cutting would silently destroy the user's data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tirva {

inline constexpr std::size_t kContactNumberChars = 15;

enum class NumberChange {
  Unchanged,  // already international, or not a national number
  Rewritten,  // the "+62" form fits and replaces the number
  TooLong,    // the "+62" form would pass 15 characters: left as it is
};

struct NormalisedNumber {
  NumberChange change = NumberChange::Unchanged;
  std::string number;  // the number to store (the input when not rewritten)
};

// The "+62" form of one number (pure).
NormalisedNumber normaliseContactNumber(std::string_view number);

struct NormaliseResult {
  long rewritten = 0;
  long tooLong = 0;  // numbers left alone because their "+62" form is too long
  bool ok = true;    // false when the file could not be read or written
};

// One pass over CONTACT in storage order, inside one bulk write on the file,
// writing back only the records whose number changes. The caller has opened
// CONTACT through its access object (ledra::access(FileId::CONTACT)); the
// record layer reports an open failure through its error object.
NormaliseResult normaliseContactNumbers();

// The program-log line for numbers left alone, "" when there were none.
std::string tooLongLogLine(const NormaliseResult& result);

}  // namespace tirva
