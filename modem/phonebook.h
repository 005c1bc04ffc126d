// Reading a phone book (3GPP TS 27.007 8.12, 8.13): the answers of
// AT+CPBR=? and AT+CPBR=<first>,<last>.
//
//   AT+CPBR=?             +CPBR: (1-250),40,18       index range, number and name widths
//   AT+CPBR=1,50          +CPBR: 1,"+628123456789",145,"Budi"
//                         +CPBR: 7,"0812",129,"0042007500640069"   (names in UCS2 when
//                                                                   AT+CSCS="UCS2")
//
// Names come in the character set selected with AT+CSCS. In "UCS2" a name
// is hex UTF-16 (some SIMs prefix it with "80"), and some phones write the
// number that way too; both are decoded. In other sets a name that is not
// UTF-8 is taken as Latin-1. Lines that are not entries, and entries that
// cannot be read, are skipped without losing the others.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smsmodem {

struct PhonebookEntry {
  int index = 0;
  std::string number;
  std::string name;  // UTF-8
};

struct PhonebookRange {
  int first = 0;
  int last = 0;
};

// The index range of the "+CPBR: (first-last),..." line; nullopt when none.
std::optional<PhonebookRange> parseCpbrRange(const std::vector<std::string>& lines);

// The entries of an AT+CPBR answer; `ucs2` when AT+CSCS="UCS2" was in force.
std::vector<PhonebookEntry> parseCpbrEntries(const std::vector<std::string>& lines, bool ucs2);

// A name or number as the phone wrote it, decoded (see above).
std::string decodePhonebookName(std::string_view text, bool ucs2);
std::string decodePhonebookNumber(std::string_view text, bool ucs2);

}  // namespace smsmodem
