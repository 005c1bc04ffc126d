/*
 * Turns typed numbers and sender names into Address values, and converts Address values to and
 * from the octets of the TP-OA/TP-DA and service-centre fields. Numeric addresses travel as
 * swapped semi-octets: packDigits writes them, unpackDigits reads them back, and withPlus restores
 * the '+' that dialDigits strips before encoding. Alphanumeric addresses go through the GSM 7-bit
 * helpers, and their length octet counts semi-octets rather than characters. The decoders read
 * through a ByteReader and report a short field through setError.
 */
#include "address.h"

#include "gsm7.h"
#include "text/utf8.h"

namespace pdu {
namespace {

// Stores the reason only when the caller asked for one, and returns false so a failing decoder can
// hand back its result in one statement.
bool setError(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

// Semi-octet value of a dialling character; -1 when it has none.
int semiOctet(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  switch (c) {
    case '*': return 0xA;
    case '#': return 0xB;
    case 'a': return 0xC;
    case 'b': return 0xD;
    case 'c': return 0xE;
    default: return -1;
  }
}

char digitOf(unsigned nibble) {
  // Indexed by nibbles 0x0 to 0xE; unpackDigits skips 0xF before calling, so the table's
  // terminating NUL is never returned.
  static constexpr char kDigits[] = "0123456789*#abc";
  return kDigits[nibble];
}

// Digits of the address text: the '+' of an international number dropped.
std::string_view dialDigits(const Address& a) {
  std::string_view t = a.text;
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  return t;
}

// Two digits go in each octet, the first in the low nibble, and an odd count pads the last high
// nibble with 0xF: "12345" gives 0x21 0x43 0xF5. The first character that semiOctet rejects gives
// nullopt.
std::optional<std::vector<std::uint8_t>> packDigits(std::string_view digits) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int lo = semiOctet(digits[i]);
    const int hi = i + 1 < digits.size() ? semiOctet(digits[i + 1]) : 0xF;
    if (lo < 0 || hi < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

// Reads the low nibble, then the high nibble, of each octet and stops once maxDigits digits are
// out; 0xF fillers are skipped and not counted. Example: 0x21 0x43 0xF5 with maxDigits 5 gives
// "12345".
std::string unpackDigits(std::span<const std::uint8_t> octets, std::size_t maxDigits) {
  std::string out;
  for (std::uint8_t b : octets) {
    for (const unsigned nibble : {b & 0x0Fu, static_cast<unsigned>(b >> 4)}) {
      if (out.size() >= maxDigits) return out;
      if (nibble != 0xF) out += digitOf(nibble);
    }
  }
  return out;
}

std::string withPlus(std::uint8_t type, std::string digits) {
  // Bits 6-4 of the type octet are the type of number, and 001 is international, so 0x91 gets its
  // '+' back while 0x81 and 0xA1 do not.
  if ((type & 0x70) == 0x10 && !digits.empty()) digits.insert(digits.begin(), '+');
  return digits;
}

bool isSeparator(char c) { return c == ' ' || c == '-' || c == '(' || c == ')' || c == '.'; }

}  // namespace

Address parseAddress(std::string_view number) {
  while (!number.empty() && (number.front() == ' ' || number.front() == '\t')) number.remove_prefix(1);
  while (!number.empty() && (number.back() == ' ' || number.back() == '\t')) number.remove_suffix(1);
  std::string dial;
  // Scanning stops at the first character that is not a separator, a digit, '*', '#' or a leading
  // '+'. The trimmed input, separators included, then becomes an alphanumeric name.
  bool numeric = !number.empty();
  for (std::size_t i = 0; i < number.size() && numeric; ++i) {
    const char c = number[i];
    if (isSeparator(c)) continue;
    // A '+' counts only before any digit, so "+62+1" or "12+3" turns the whole input into a name.
    if (c == '+' && dial.empty()) dial += c;
    else if ((c >= '0' && c <= '9') || c == '*' || c == '#') dial += c;
    else numeric = false;
  }
  // A lone "+" or a run of separators has no digits, so it falls through to an alphanumeric name.
  if (numeric && !dial.empty() && dial != "+")
    return Address{dial, dial.front() == '+' ? kInternational : kUnknown};
  // Only an empty or all-blank input gives the default Address with empty text.
  if (number.empty()) return Address{};
  return Address{std::string(number), kAlphanumeric};
}

namespace address {

std::optional<std::vector<std::uint8_t>> encode(const Address& a) {
  std::vector<std::uint8_t> out;
  if (isAlphanumeric(a.type)) {
    std::vector<std::uint8_t> septets;
    for (char32_t cp : text::toUtf32(a.text)) {
      // One character outside both GSM tables makes the whole name unencodable.
      if (gsm7::septetCost(cp) == 0) return std::nullopt;
      gsm7::appendSeptets(septets, cp);
    }
    // The limit counts septets, so an extension character such as the euro sign uses two of the
    // 11.
    if (septets.empty() || septets.size() > 11) return std::nullopt;
    const auto packed = gsm7::pack(septets);
    // The length octet counts semi-octets of the packed text: 11 septets are 77 bits, and (77+3)/4
    // = 20. decode turns 20 back into 20*4/7 = 11 septets.
    out.push_back(static_cast<std::uint8_t>((septets.size() * 7 + 3) / 4));
    out.push_back(a.type);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
  }
  const std::string_view digits = dialDigits(a);
  // For numbers the length octet is the digit count without padding, at most 20, which packs into
  // 10 octets.
  if (digits.empty() || digits.size() > 20) return std::nullopt;
  const auto packed = packDigits(digits);
  if (!packed) return std::nullopt;
  out.push_back(static_cast<std::uint8_t>(digits.size()));
  out.push_back(a.type);
  out.insert(out.end(), packed->begin(), packed->end());
  return out;
}

std::optional<std::vector<std::uint8_t>> encodeSmsc(const Address& a) {
  if (a.text.empty()) return std::vector<std::uint8_t>{0x00};
  if (isAlphanumeric(a.type)) return std::nullopt;
  const std::string_view digits = dialDigits(a);
  if (digits.empty() || digits.size() > 20) return std::nullopt;
  const auto packed = packDigits(digits);
  if (!packed) return std::nullopt;
  // Unlike TP-OA/TP-DA, the length here counts octets and includes the type octet: "+6281" has 4
  // digits in 2 packed octets, so its length is 3.
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(packed->size() + 1), a.type};
  out.insert(out.end(), packed->begin(), packed->end());
  return out;
}

bool decode(ByteReader& r, Address& out, std::string* error) {
  std::uint8_t length = 0, type = 0;
  if (!r.byte(length) || !r.byte(type)) return setError(error, "address field cut short");
  std::span<const std::uint8_t> body;
  // (length+1)/2 octets hold length semi-octets, rounding up for an odd digit count.
  if (!r.take((length + 1u) / 2, body)) return setError(error, "address digits cut short");
  out.type = type;
  if (isAlphanumeric(type)) {
    // Counts the whole septets in length semi-octets: 20 semi-octets are 80 bits, of which 11
    // septets use 77.
    const std::size_t septets = length * 4u / 7;
    out.text = gsm7::toUtf8(gsm7::unpack(body, 0, septets));
  } else {
    // The digit count stops unpacking after length digits.
    out.text = withPlus(type, unpackDigits(body, length));
  }
  return true;
}

bool decodeSmsc(ByteReader& r, Address& out, std::string* error) {
  std::uint8_t length = 0;
  if (!r.byte(length)) return setError(error, "empty PDU");
  // out is reset before the zero-length check, so a "00" field yields an empty address even when
  // out held an earlier value.
  out = Address{};
  if (length == 0) return true;
  std::uint8_t type = 0;
  std::span<const std::uint8_t> body;
  // length counts the type octet, which leaves length-1 digit octets; length is at least 1 here,
  // so the subtraction cannot wrap.
  if (!r.byte(type) || !r.take(length - 1u, body)) return setError(error, "service-centre field cut short");
  out.type = type;
  // No digit count is carried, so every nibble is read and unpackDigits drops the 0xF padding.
  out.text = withPlus(type, unpackDigits(body, body.size() * 2));
  return true;
}

}  // namespace address
}  // namespace pdu
