// Small text helpers shared by the command handlers.
#pragma once

#include <string>

namespace phonesim {

// A string parameter as AT answers write it: "text".
inline std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// A non-negative decimal of at most `maxDigits` digits; false otherwise.
inline bool parseNumber(const std::string& s, int& out, std::size_t maxDigits = 9) {
  if (s.empty() || s.size() > maxDigits) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace phonesim
