/*
 * Reads and writes TP-UDL and TP-UD. decode takes the octets that UDL announces, then takeHeader
 * copies the header and parseHeader looks in it for concatenation. The rest is unpacked as GSM
 * septets past the header's fill bits, decoded from UCS2, or kept as 8-bit data. The encoders
 * build the length, the header with its UDHL, and the body through withLength.
 */
#include "user_data.h"

#include "gsm7.h"
#include "ucs2.h"

namespace pdu::user_data {
namespace {

// Returns false so that callers can return its result directly.
bool setError(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

// Walks the header's elements; the first valid concatenation element wins.
// Elements with impossible values (no parts, part beyond the total) are
// ignored as the standard asks.
bool parseHeader(std::span<const std::uint8_t> h, UserData& out, std::string* error) {
  std::size_t i = 0;
  while (i < h.size()) {
    // Every element needs at least its IEI and IEL octets.
    if (i + 2 > h.size()) return setError(error, "user data header element cut short");
    const std::uint8_t iei = h[i];
    const std::size_t iel = h[i + 1];
    if (i + 2 + iel > h.size()) return setError(error, "user data header element overruns the header");
    const auto d = h.subspan(i + 2, iel);
    // Worked example: 00 03 2A 03 02 gives reference 0x2A, part 2 of 3. Part 0, or a part above
    // the total, is skipped.
    if (!out.concat && iei == 0x00 && iel == 3 && d[1] >= 1 && d[2] >= 1 && d[2] <= d[1])
      out.concat = Concat{d[0], d[1], d[2], false};
    // Same check, with a big-endian 16-bit reference in the first two data octets.
    if (!out.concat && iei == 0x08 && iel == 4 && d[2] >= 1 && d[3] >= 1 && d[3] <= d[2])
      out.concat = Concat{static_cast<std::uint16_t>(d[0] << 8 | d[1]), d[2], d[3], true};
    i += 2 + iel;
  }
  return true;
}

// Splits off the header (UDHL and its elements) from the front of `ud`.
bool takeHeader(std::span<const std::uint8_t> ud, UserData& out, std::size_t& headerOctets,
                std::string* error) {
  if (ud.empty()) return setError(error, "user data header announced but no user data");
  // Adds 1 because UDHL counts the elements but not itself; UDHL 5 means 6 octets.
  headerOctets = ud[0] + 1u;
  if (headerOctets > ud.size()) return setError(error, "user data header longer than the user data");
  // Stores the elements without the UDHL octet.
  out.header.assign(ud.begin() + 1, ud.begin() + static_cast<std::ptrdiff_t>(headerOctets));
  return parseHeader(ud.subspan(1, headerOctets - 1), out, error);
}

// Writes a UDHL octet only when a header is given. udl is cut to one octet.
std::vector<std::uint8_t> withLength(std::size_t udl, std::span<const std::uint8_t> header,
                                     std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> out;
  out.reserve(2 + header.size() + body.size());
  out.push_back(static_cast<std::uint8_t>(udl));
  if (!header.empty()) {
    out.push_back(static_cast<std::uint8_t>(header.size()));
    out.insert(out.end(), header.begin(), header.end());
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace

bool decode(ByteReader& r, const dcs::Coding& coding, bool hasHeader, UserData& out,
            std::string* error) {
  std::uint8_t udl = 0;
  if (!r.byte(udl)) return setError(error, "user data length missing");
  out.alphabet = coding.alphabet;
  if (coding.alphabet == Alphabet::Gsm7) {
    std::span<const std::uint8_t> ud;
    // UDL counts septets here; 160 septets need (1120 + 7) / 8 = 140 octets.
    if (!r.take((udl * 7u + 7) / 8, ud)) return setError(error, "user data shorter than its length");
    std::size_t headerSeptets = 0;
    if (hasHeader) {
      std::size_t headerOctets = 0;
      if (!takeHeader(ud, out, headerOctets, error)) return false;
      // Rounds up so the fill bits belong to the header. Worked example: 6 octets are 48 bits,
      // giving 7 septets with 1 fill bit.
      headerSeptets = (headerOctets * 8 + 6) / 7;
      if (headerSeptets > udl) return setError(error, "user data header longer than the user data");
    }
    // Text starts at bit headerSeptets * 7 and runs for the remaining septets of UDL.
    out.text = gsm7::toUtf8(gsm7::unpack(ud, headerSeptets * 7, udl - headerSeptets));
    return true;
  }
  std::span<const std::uint8_t> ud;
  // For 8-bit and UCS2, UDL counts octets.
  if (!r.take(udl, ud)) return setError(error, "user data shorter than its length");
  std::size_t headerOctets = 0;
  if (hasHeader && !takeHeader(ud, out, headerOctets, error)) return false;
  // headerOctets stays 0 without a header, so the body is the whole user data.
  const auto body = ud.subspan(headerOctets);
  if (coding.alphabet == Alphabet::Ucs2) out.text = ucs2::decode(body);
  else out.data.assign(body.begin(), body.end());
  return true;
}

std::vector<std::uint8_t> encodeSeptets(std::span<const std::uint8_t> header,
                                        std::span<const std::uint8_t> septets) {
  const std::size_t headerOctets = header.empty() ? 0 : header.size() + 1;
  // Worked example: 5 element octets plus UDHL make 6 octets, so the fill is 1 bit and the header
  // takes 7 septets. With no header, both values are 0.
  const int fill = static_cast<int>((7 - headerOctets % 7) % 7);
  const std::size_t headerSeptets = (headerOctets * 8 + fill) / 7;
  const auto packed = gsm7::pack(septets, fill);
  // pack() starts its first octet with the fill bits; the header ends on an
  // octet boundary, so the packed text follows it directly.
  return withLength(headerSeptets + septets.size(), header, packed);
}

std::vector<std::uint8_t> encodeOctets(std::span<const std::uint8_t> header,
                                       std::span<const std::uint8_t> octets) {
  const std::size_t headerOctets = header.empty() ? 0 : header.size() + 1;
  // UDL counts UDHL and the elements as well as the body.
  return withLength(headerOctets + octets.size(), header, octets);
}

std::vector<std::uint8_t> concatHeader(const Concat& c) {
  // The 16-bit reference is written high byte first.
  if (c.sixteenBitReference)
    return {0x08, 0x04, static_cast<std::uint8_t>(c.reference >> 8),
            static_cast<std::uint8_t>(c.reference & 0xFF), c.total, c.sequence};
  // Only the low byte of the reference fits here.
  return {0x00, 0x03, static_cast<std::uint8_t>(c.reference & 0xFF), c.total, c.sequence};
}

}  // namespace pdu::user_data
