/*
 * Converts code points to UTF-16BE octets, and UTF-16BE octets back to UTF-8 text. Characters
 * above U+FFFF become surrogate pairs, and decoding rejoins them.
 */
#include "ucs2.h"

#include "text/utf8.h"

namespace pdu::ucs2 {
namespace {

void putUnit(std::vector<std::uint8_t>& out, unsigned unit) {
  // High byte first, which gives big-endian order.
  out.push_back(static_cast<std::uint8_t>(unit >> 8));
  out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> encode(std::u32string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 2);
  for (char32_t cp : text) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp > 0xFFFF) {
      // Worked example: U+1F600 gives v = 0xF600, which writes as D83D DE00.
      const unsigned v = static_cast<unsigned>(cp) - 0x10000;
      putUnit(out, 0xD800 | (v >> 10));
      putUnit(out, 0xDC00 | (v & 0x3FF));
    } else {
      putUnit(out, static_cast<unsigned>(cp));
    }
  }
  return out;
}

std::string decode(std::span<const std::uint8_t> octets) {
  std::string out;
  out.reserve(octets.size() * 3 / 2);
  // Integer division drops an odd final octet.
  const std::size_t units = octets.size() / 2;
  const auto unitAt = [&](std::size_t k) -> unsigned { return octets[2 * k] << 8 | octets[2 * k + 1]; };
  for (std::size_t k = 0; k < units; ++k) {
    const unsigned u = unitAt(k);
    // Pairs a high surrogate only when another unit follows it and that unit is a low surrogate.
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const unsigned low = unitAt(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        text::appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++k;
        continue;
      }
    }
    // A surrogate left over at this point has no partner.
    if (u >= 0xD800 && u <= 0xDFFF) text::appendUtf8(out, 0xFFFD);
    else text::appendUtf8(out, u);
  }
  return out;
}

}  // namespace pdu::ucs2
