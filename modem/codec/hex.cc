/*
 * Converts octets to upper-case hex text, and parses the leading run of hex digit pairs in a line
 * back into octets.
 */
#include "hex.h"

namespace pdu {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string toHex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // The high nibble comes first, so 0x1B becomes "1B".
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

std::vector<std::uint8_t> leadingHexBytes(std::string_view hex) {
  std::size_t i = 0;
  while (i < hex.size() && (hex[i] == ' ' || hex[i] == '\t' || hex[i] == '\r' || hex[i] == '\n')) ++i;
  std::vector<std::uint8_t> out;
  out.reserve((hex.size() - i) / 2);
  // Each step needs two characters left, so "0A1" gives one octet and the lone "1" is dropped.
  for (; i + 1 < hex.size(); i += 2) {
    const int hi = hexValue(hex[i]);
    const int lo = hexValue(hex[i + 1]);
    // A pair with any non-hex character ends the read, so "0AZ3" gives only 0x0A.
    if (hi < 0 || lo < 0) break;
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

}  // namespace pdu
