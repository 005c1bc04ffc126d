// UCS2 user data, which phones really fill with UTF-16 big-endian: characters
// outside the Basic Multilingual Plane (emoji) are surrogate pairs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pdu::ucs2 {

// UTF-16 code units `cp` takes: 2 for characters above U+FFFF, else 1.
inline int unitCost(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

// UTF-16BE octets of the code points. Values that are not characters
// (surrogates, above U+10FFFF) are written as U+FFFD.
std::vector<std::uint8_t> encode(std::u32string_view text);

// UTF-8 text of UTF-16BE octets. An unpaired surrogate becomes U+FFFD; a
// lone final octet is ignored.
std::string decode(std::span<const std::uint8_t> octets);

}  // namespace pdu::ucs2
