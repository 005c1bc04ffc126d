/*
 * Converts between Unicode code points and GSM 7-bit septets, and between septet sequences and
 * packed octets. kDefault is the single source of the default alphabet: kReverse inverts it at
 * compile time for encoding, while kExtension is searched linearly in both directions. Encoders
 * call septetCost to check a character, appendSeptets to emit it, and then pack; decoders call
 * unpack and then toUtf8.
 */
#include "gsm7.h"

#include <cassert>

#include "text/utf8.h"

namespace pdu::gsm7 {
namespace {

// The default table, septet -> code point. 0x1B (escape) maps to itself here
// and is never produced from text.
constexpr char16_t kDefault[128] = {
    u'@',    u'\u00A3', u'$',     u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',  u'\u00D8', u'\u00F8', u'\r',   u'\u00C5', u'\u00E5',
    u'\u0394', u'_',    u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', u'\x1B', u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',    u'!',    u'"',     u'#',     u'\u00A4', u'%',    u'&',    u'\'',
    u'(',    u')',    u'*',     u'+',     u',',     u'-',    u'.',    u'/',
    u'0',    u'1',    u'2',     u'3',     u'4',     u'5',    u'6',    u'7',
    u'8',    u'9',    u':',     u';',     u'<',     u'=',    u'>',    u'?',
    u'\u00A1', u'A',  u'B',     u'C',     u'D',     u'E',    u'F',    u'G',
    u'H',    u'I',    u'J',     u'K',     u'L',     u'M',    u'N',    u'O',
    u'P',    u'Q',    u'R',     u'S',     u'T',     u'U',    u'V',    u'W',
    u'X',    u'Y',    u'Z',     u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',  u'b',     u'c',     u'd',     u'e',    u'f',    u'g',
    u'h',    u'i',    u'j',     u'k',     u'l',     u'm',    u'n',    u'o',
    u'p',    u'q',    u'r',     u's',     u't',     u'u',    u'v',    u'w',
    u'x',    u'y',    u'z',     u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

struct Extension {
  std::uint8_t septet;
  char16_t cp;
};
// Each of these characters is written as kEscape followed by the listed septet, and read back the
// same way.
constexpr Extension kExtension[] = {
    {0x0A, u'\f'}, {0x14, u'^'}, {0x28, u'{'}, {0x29, u'}'}, {0x2F, u'\\'},
    {0x3C, u'['},  {0x3D, u'~'}, {0x3E, u']'}, {0x40, u'|'}, {0x65, u'\u20AC'},
};

// Code point -> default septet, built once from kDefault; -1 when absent.
struct ReverseTable {
  // Every default character lies below U+0400 (the Greek capitals are the
  // highest, up to U+03A9), so 0x400 entries cover them all.
  static constexpr std::size_t kSize = 0x400;
  signed char septet[kSize];
  // Runs at compile time for kReverse. Every entry starts at -1, so a code point with no default
  // septet reads as absent.
  constexpr ReverseTable() : septet{} {
    for (auto& s : septet) s = -1;
    for (int i = 0; i < 128; ++i) {
      // Skipping kEscape keeps the ESC control character from encoding as a lone 0x1B, which a
      // reader would take as the start of an extension pair.
      if (i == kEscape) continue;
      septet[kDefault[i]] = static_cast<signed char>(i);
    }
  }
};
constexpr ReverseTable kReverse{};

int defaultSeptet(char32_t cp) {
  // Code points at or above kSize, the euro sign among them, get -1 here and are left to the
  // extension search.
  return cp < ReverseTable::kSize ? kReverse.septet[cp] : -1;
}

int extensionSeptet(char32_t cp) {
  for (const auto& e : kExtension)
    if (e.cp == cp) return e.septet;
  return -1;
}

}  // namespace

int septetCost(char32_t cp) {
  // Example: 'A' costs 1, the euro sign costs 2, and a backtick costs 0.
  if (defaultSeptet(cp) >= 0) return 1;
  if (extensionSeptet(cp) >= 0) return 2;
  return 0;
}

void appendSeptets(std::vector<std::uint8_t>& septets, char32_t cp) {
  if (const int s = defaultSeptet(cp); s >= 0) {
    septets.push_back(static_cast<std::uint8_t>(s));
    return;
  }
  const int e = extensionSeptet(cp);
  assert(e >= 0);
  septets.push_back(kEscape);
  septets.push_back(static_cast<std::uint8_t>(e));
}

std::string toUtf8(std::span<const std::uint8_t> septets) {
  std::string out;
  out.reserve(septets.size());
  for (std::size_t i = 0; i < septets.size(); ++i) {
    // Masking to 7 bits keeps every index inside kDefault, even when an input byte has its top bit
    // set.
    const std::uint8_t s = septets[i] & 0x7F;
    if (s != kEscape) {
      text::appendUtf8(out, kDefault[s]);
      continue;
    }
    // A trailing escape has no partner septet, so it is shown as a space.
    if (i + 1 == septets.size()) {
      out += ' ';
      break;
    }
    const std::uint8_t next = septets[++i] & 0x7F;
    char32_t cp = 0;
    for (const auto& e : kExtension)
      if (e.septet == next) cp = e.cp;
    // An escape followed by another escape also gives a space; any other unmatched pair shows the
    // second septet's default character.
    if (cp == 0) cp = next == kEscape ? U' ' : kDefault[next];
    text::appendUtf8(out, cp);
  }
  return out;
}

std::vector<std::uint8_t> pack(std::span<const std::uint8_t> septets, int fillBits) {
  // The total includes the fill bits. 8 septets with no fill are 56 bits, and (56+7)/8 = 7 octets;
  // one septet after 6 fill bits is 13 bits, or 2 octets.
  const std::size_t bits = static_cast<std::size_t>(fillBits) + 7 * septets.size();
  std::vector<std::uint8_t> out((bits + 7) / 8, 0);
  std::size_t pos = static_cast<std::size_t>(fillBits);
  for (std::uint8_t s : septets) {
    const unsigned v = s & 0x7Fu;
    const std::size_t byte = pos / 8;
    const unsigned shift = pos % 8;
    out[byte] |= static_cast<std::uint8_t>(v << shift);
    // At shift 0 or 1 all seven bits fit in the current octet. From shift 2 on, the top shift-1
    // bits spill into the next octet, which the rounded-up size guarantees exists.
    if (shift > 1) out[byte + 1] |= static_cast<std::uint8_t>(v >> (8 - shift));
    pos += 7;
  }
  return out;
}

std::vector<std::uint8_t> unpack(std::span<const std::uint8_t> octets, std::size_t bitOffset,
                                 std::size_t count) {
  assert(bitOffset + 7 * count <= 8 * octets.size());
  std::vector<std::uint8_t> out;
  out.reserve(count);
  std::size_t pos = bitOffset;
  for (std::size_t k = 0; k < count; ++k, pos += 7) {
    const std::size_t byte = pos / 8;
    const unsigned shift = pos % 8;
    // Mirrors pack: the low bits come from this octet shifted down, and the rest from the next
    // octet when the septet crosses a boundary. The precondition guarantees that octet exists.
    unsigned v = octets[byte] >> shift;
    if (shift > 1) v |= static_cast<unsigned>(octets[byte + 1]) << (8 - shift);
    out.push_back(static_cast<std::uint8_t>(v & 0x7F));
  }
  return out;
}

}  // namespace pdu::gsm7
