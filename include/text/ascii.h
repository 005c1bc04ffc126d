// Small ASCII text helpers for protocol and settings text (AT answers,
// INI lines, call texts), where only ASCII blanks and letters matter.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace text {

// The blank sets of the trims: white space, blank and tab (INI lines, AT
// answers), and the blank alone (record fields, which are padded with it).
inline constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
inline constexpr std::string_view kBlankAndTab = " \t";
inline constexpr std::string_view kBlank = " ";

// s without the leading and trailing characters that are in `blanks`.
inline std::string_view trim(std::string_view s, std::string_view blanks = kWhiteSpace) {
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

inline std::string trimmed(std::string_view s, std::string_view blanks = kWhiteSpace) {
  return std::string(trim(s, blanks));
}

inline std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Equal without regard to ASCII letter case.
inline bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace text
