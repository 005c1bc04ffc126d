// A decimal number in a field of an AT answer ("+CMGL: 3,1,,24", the range
// of "+CPBR: (1-250)"): blanks around it ignored, digits only, at most nine
// of them; nullopt for anything else.
#pragma once

#include <optional>
#include <string_view>

#include "text/ascii.h"

namespace smsmodem {

inline std::optional<int> atNumber(std::string_view s) {
  s = text::trim(s, text::kBlank);
  if (s.empty() || s.size() > 9) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace smsmodem
