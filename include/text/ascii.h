// Small ASCII text helpers for protocol and settings text (AT answers,
// INI lines, call texts), where only ASCII blanks and letters matter.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace text {

// s without leading and trailing white space (blank, tab, CR, LF, FF, VT).
inline std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

inline std::string trimmed(std::string_view s) { return std::string(trim(s)); }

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
