/*
 * Parses AT+CPBR answer lines into an index range or a list of entries, decoding names and numbers
 * that came as hex UTF-16. parseCpbrEntries splits each "+CPBR:" line with splitFields and reads
 * the index. It then passes the number and name fields through decodePhonebookNumber and
 * decodePhonebookName. When `ucs2` is set, both try fromUcs2Hex first and fall back to the plain
 * text.
 */
#include "phonebook.h"

#include <cctype>

#include "at_number.h"
#include "hex.h"
#include "text/utf8.h"
#include "ucs2.h"

namespace smsmodem {
namespace {

// Empty input counts as not hex, so an empty field never decodes as UTF-16.
bool allHex(std::string_view s) {
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

// UTF-8 of hex UTF-16BE; nullopt when `hex` is not whole UTF-16 units.
std::optional<std::string> fromUcs2Hex(std::string_view hex) {
  if (hex.size() % 4 != 0 || !allHex(hex)) return std::nullopt;
  const std::vector<std::uint8_t> bytes = pdu::leadingHexBytes(hex);
  return pdu::ucs2::decode(bytes);
}

// The fields of an entry: bare values, or quoted ones (a doubled quote or a
// quote not followed by a comma stays in the value, as some phones write
// names with quotes unescaped).
std::vector<std::string> splitFields(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  // Runs while i <= size, so a trailing comma yields a final empty field and empty input yields
  // one empty field. Example: ` 7,"0812",129,"ABC"` gives 7, 0812, 129 and ABC.
  while (i <= s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::string value;
    if (i < s.size() && s[i] == '"') {
      ++i;
      for (; i < s.size(); ++i) {
        if (s[i] != '"') {
          value += s[i];
          continue;
        }
        std::size_t j = i + 1;
        while (j < s.size() && s[j] == ' ') ++j;
        // A quote ends the value only when blanks and then a comma or the end follow it; otherwise
        // it is kept. A doubled quote adds one quote and skips its twin, so "a""b" reads as a"b.
        if (j >= s.size() || s[j] == ',') break;
        value += '"';
        if (i + 1 < s.size() && s[i + 1] == '"') ++i;
      }
      while (i < s.size() && s[i] != ',') ++i;
    } else {
      const std::size_t comma = s.find(',', i);
      const std::size_t end = comma == std::string_view::npos ? s.size() : comma;
      value = std::string(text::trim(s.substr(i, end - i), text::kBlank));
      i = end;
    }
    out.push_back(std::move(value));
    ++i;  // the comma
  }
  return out;
}

}  // namespace

std::optional<PhonebookRange> parseCpbrRange(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::string_view l = line;
    if (!l.starts_with("+CPBR:")) continue;
    const std::size_t open = l.find('('), close = l.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) continue;
    const std::string_view inside = l.substr(open + 1, close - open - 1);
    const std::size_t dash = inside.find('-');
    if (dash == std::string_view::npos) continue;
    const auto first = atNumber(inside.substr(0, dash));
    const auto last = atNumber(inside.substr(dash + 1));
    // A reversed range such as (9-1) is passed over, and later lines are still tried.
    if (first && last && *first <= *last) return PhonebookRange{*first, *last};
  }
  return std::nullopt;
}

std::string decodePhonebookName(std::string_view text, bool ucs2) {
  if (ucs2) {
    if (auto s = fromUcs2Hex(text)) return *s;
    // SIM alpha field form 0x80: "80" and UCS2 units.
    if (text.size() % 4 == 2 && text.starts_with("80"))
      if (auto s = fromUcs2Hex(text.substr(2))) return *s;
  }
  if (text::isValidUtf8(text)) return std::string(text);
  std::string out;  // Latin-1 is the best guess for 8-bit names from old phones
  for (char c : text) text::appendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string decodePhonebookNumber(std::string_view text, bool ucs2) {
  if (ucs2) {
    if (auto s = fromUcs2Hex(text)) {
      // A decoding is kept only if it is a non-empty dial string. "0812" is valid hex for one
      // UTF-16 unit that is not a digit, so the raw "0812" is returned.
      bool dialable = !s->empty();
      for (char c : *s) dialable = dialable && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '*' || c == '#');
      if (dialable) return *s;
    }
  }
  return std::string(text::trim(text, text::kBlank));
}

std::vector<PhonebookEntry> parseCpbrEntries(const std::vector<std::string>& lines, bool ucs2) {
  std::vector<PhonebookEntry> out;
  for (const std::string& line : lines) {
    std::string_view l = line;
    if (!l.starts_with("+CPBR:")) continue;
    const std::vector<std::string> f = splitFields(l.substr(6));
    // The type field f[2] is not read. A line needs all four fields and a numeric index, otherwise
    // it is dropped.
    if (f.size() < 4) continue;
    const auto index = atNumber(f[0]);
    if (!index) continue;
    out.push_back({*index, decodePhonebookNumber(f[1], ucs2), decodePhonebookName(f[3], ucs2)});
  }
  return out;
}

}  // namespace smsmodem
