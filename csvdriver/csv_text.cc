// Decoding and encoding of CSV file bytes; see include/delimo/csv_text.h.
#include "delimo/csv_text.h"

#include <cstdint>
#include <cstring>

#include "text/utf8.h"

namespace delimo {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Windows-1252 bytes 0x80..0x9F as code points (the undefined five map to
// the C1 controls of the same value, as in text::windows1252ToUtf8).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char toWindows1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

// UTF-8 with every invalid byte replaced by U+FFFD.
std::string repairUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 16);
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = text::utf8SequenceLength(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace

bool isValidUtf8Fast(std::string_view s) {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time: the common case for contact lists.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    if (static_cast<unsigned char>(p[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t len = text::utf8SequenceLength(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

DecodedCsv decodeCsv(std::string raw) {
  DecodedCsv out;
  if (const void* z = std::memchr(raw.data(), kCtrlZ, raw.size()))
    raw.resize(static_cast<const char*>(z) - raw.data());
  out.dataEnd = raw.size();
  const bool bom = std::string_view(raw).starts_with(kBom);
  const std::string_view body = std::string_view(raw).substr(bom ? kBom.size() : 0);
  if (isValidUtf8Fast(body)) {
    if (bom) raw.erase(0, kBom.size());
    out.text = std::move(raw);
  } else if (bom) {
    out.text = repairUtf8(body);
  } else {
    out.text = text::windows1252ToUtf8(body);
    out.encoding = TextEncoding::Windows1252;
  }
  return out;
}

std::string utf8ToWindows1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t n = text::utf8SequenceLength(s, i);
    if (n == 0) {
      out += '?';
      ++i;
      continue;
    }
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += toWindows1252(cp);
    i += n;
  }
  return out;
}

std::string encodeForFile(std::string_view utf8Line, TextEncoding encoding) {
  if (encoding == TextEncoding::Windows1252) return utf8ToWindows1252(utf8Line);
  return std::string(utf8Line);
}

}  // namespace delimo
