// Decoding and encoding of CSV file bytes; see include/delimo/csv_text.h.
#include "delimo/csv_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "text/utf8.h"

namespace delimo {
namespace {

// Ctrl-Z marks the end of the data; bytes after it are not decoded.
constexpr char kCtrlZ = 26;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Windows-1252 bytes 0x80..0x9F as code points (the undefined five map to
// the C1 controls of the same value, as in text::windows1252ToUtf8).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF keep their value as the byte, so U+00E9 becomes
// byte 0xE9. The 0x80–0x9F range is found by searching kHigh, and anything else becomes '?'.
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
  // Each invalid byte is replaced on its own, so three bad bytes give three U+FFFD.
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

// The UTF-16 byte order of a file without a byte-order mark, told by where
// ASCII text has its zero bytes; nullopt when it does not look like UTF-16.
std::optional<bool> utf16WithoutMark(std::string_view raw) {
  // At most 4096 bytes are examined, rounded down to an even count so every unit is whole.
  const std::size_t n = std::min<std::size_t>(raw.size(), 4096) & ~std::size_t{1};
  if (n < 4) return std::nullopt;
  std::size_t zeroEven = 0, zeroOdd = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    zeroEven += raw[i] == 0;
    zeroOdd += raw[i + 1] == 0;
  }
  const std::size_t units = n / 2;
  // One lane must be at least 70% zero bytes and the other under 10%. For example, with 100 units,
  // 80 zero odd bytes and 2 zero even bytes, the file is read as little-endian.
  if (zeroOdd * 10 >= units * 7 && zeroEven * 10 < units) return false;  // little-endian
  if (zeroEven * 10 >= units * 7 && zeroOdd * 10 < units) return true;   // big-endian
  return std::nullopt;
}

DecodedCsv decodeUtf16(std::string_view raw, bool bigEndian, std::size_t markBytes) {
  DecodedCsv out;
  out.encoding = bigEndian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
  out.byteOrderMark = markBytes > 0;
  std::size_t end = markBytes;
  // Looks for a whole Ctrl-Z code unit. dataEnd is a byte offset into raw, and the mark bytes are
  // counted in it.
  for (; end + 1 < raw.size(); end += 2) {
    const char hi = bigEndian ? raw[end] : raw[end + 1];
    const char lo = bigEndian ? raw[end + 1] : raw[end];
    if (hi == 0 && lo == kCtrlZ) break;
  }
  // With no Ctrl-Z found, the data runs to the end of the file; a trailing odd byte is ignored by
  // utf16ToUtf8.
  if (end + 1 >= raw.size()) end = raw.size();
  out.dataEnd = end;
  out.text = utf16ToUtf8(raw.substr(markBytes, end - markBytes), bigEndian);
  return out;
}

}  // namespace

std::string utf16ToUtf8(std::string_view b, bool bigEndian) {
  std::string out;
  out.reserve(b.size() / 2 + 16);
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto x = static_cast<unsigned char>(b[i]), y = static_cast<unsigned char>(b[i + 1]);
    return bigEndian ? (x << 8 | y) : (y << 8 | x);
  };
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
    char32_t u = unit(i);
    // The test i + 3 < size makes sure the second unit of a pair is complete before it is read.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example, the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        text::appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // An unpaired surrogate becomes U+FFFD.
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    text::appendUtf8(out, u);
  }
  return out;
}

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
    // Validity of non-ASCII bytes rests on utf8SequenceLength returning 0 for a bad sequence.
    if (len == 0) return false;
    i += len;
  }
  return true;
}

DecodedCsv decodeCsv(std::string raw) {
  const std::string_view r = raw;
  // The order matters: byte-order marks first, then the zero-byte guess, then single-byte or UTF-8
  // handling truncated at the first Ctrl-Z.
  if (r.starts_with("\xFF\xFE")) return decodeUtf16(r, false, 2);
  if (r.starts_with("\xFE\xFF")) return decodeUtf16(r, true, 2);
  if (const std::optional<bool> bigEndian = utf16WithoutMark(r)) return decodeUtf16(r, *bigEndian, 0);
  DecodedCsv out;
  if (const void* z = std::memchr(raw.data(), kCtrlZ, raw.size()))
    raw.resize(static_cast<const char*>(z) - raw.data());
  // For the single-byte path, dataEnd counts a UTF-8 mark's three bytes, so it is an offset into
  // the file.
  out.dataEnd = raw.size();
  const bool bom = std::string_view(raw).starts_with(kBom);
  out.byteOrderMark = bom;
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
    // An invalid byte becomes '?' and decoding resumes at the next byte.
    const std::size_t n = text::utf8SequenceLength(s, i);
    if (n == 0) {
      out += '?';
      ++i;
      continue;
    }
    // The lead byte keeps 7 - n payload bits: for n = 2 the mask is 0x1F, and for n = 3 it is
    // 0x0F.
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += toWindows1252(cp);
    i += n;
  }
  return out;
}

std::string encodeForFile(std::string_view utf8Line, TextEncoding encoding) {
  if (encoding == TextEncoding::Windows1252) return utf8ToWindows1252(utf8Line);
  if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
    const bool big = encoding == TextEncoding::Utf16Be;
    std::string out;
    const auto put = [&](char32_t u) {
      out += static_cast<char>(big ? u >> 8 : u & 0xFF);
      out += static_cast<char>(big ? u & 0xFF : u >> 8);
    };
    for (char32_t cp : text::toUtf32(utf8Line)) {
      // Splits a code point above 0xFFFF into a surrogate pair. For example, 0x1F600 minus 0x10000
      // is 0xF600, giving D83D then DE00.
      if (cp > 0xFFFF) {
        cp -= 0x10000;
        put(0xD800 + (cp >> 10));
        put(0xDC00 + (cp & 0x3FF));
      } else {
        put(cp);
      }
    }
    return out;
  }
  // UTF-8 lines are written unchanged, and no byte-order mark is added.
  return std::string(utf8Line);
}

}  // namespace delimo
