/*
 * Converts between Timestamp and the seven swapped-digit octets of TP-SCTS, and formats a
 * Timestamp as an RFC-style date line. Both the encoder and the formatter clamp out-of-range
 * fields, while the decoder keeps whatever digits it reads.
 */
#include "timestamp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pdu {
namespace {

// Worked example: 25 becomes 0x52, with the units digit in the high nibble.
std::uint8_t swappedDigits(int value) {
  value = std::clamp(value, 0, 99);
  return static_cast<std::uint8_t>((value % 10) << 4 | value / 10);
}

// Reverses swappedDigits: 0x52 gives 25. Nibbles above 9 are still multiplied out, never refused.
int fromSwapped(std::uint8_t b) { return (b & 0x0F) * 10 + (b >> 4); }

// Day of the week, 0 = Sunday, for a Gregorian date (Sakamoto's method).
int weekday(int y, int m, int d) {
  static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as months of the previous year.
  if (m < 3) y -= 1;
  // The outer + 7 and % 7 keep the result non-negative. Year 0 in January makes y equal to -1.
  return ((y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7 + 7) % 7;
}

}  // namespace

std::string formatRfc(const Timestamp& t) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Out-of-range fields (a phone's odd stamp) are clamped, never indexed raw.
  const int month = std::clamp(t.month, 1, 12);
  const int day = std::clamp(t.day, 1, 31);
  const int year = std::clamp(t.year, 0, 9999);
  // The clamp keeps the zone's hours at two digits.
  const int zone = std::clamp(t.zoneQuarters, -99 * 4, 99 * 4);
  // Worked example: -32 quarters gives 480 minutes, printed as "-0800".
  const int zoneMinutes = std::abs(zone) * 15;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d",
                kDays[weekday(year, month, day)], day, kMonths[month - 1], year,
                std::clamp(t.hour, 0, 99), std::clamp(t.minute, 0, 99), std::clamp(t.second, 0, 99),
                zone < 0 ? '-' : '+', zoneMinutes / 60, zoneMinutes % 60);
  return buf;
}

namespace timestamp {

std::vector<std::uint8_t> encode(const Timestamp& t) {
  // The tens digit has only three bits, because bit 3 is the sign, so 79 is the largest value.
  const int quarters = std::clamp(t.zoneQuarters, -79, 79);
  const int q = std::abs(quarters);
  // Worked example: -20 quarters gives q = 20, which encodes as 0x02 | 0x08 = 0x0A.
  const auto zone = static_cast<std::uint8_t>((q % 10) << 4 | q / 10 | (quarters < 0 ? 0x08 : 0));
  // The double modulo keeps a negative year in 0..99, so -5 gives 95.
  return {swappedDigits(((t.year % 100) + 100) % 100), swappedDigits(t.month), swappedDigits(t.day),
          swappedDigits(t.hour), swappedDigits(t.minute), swappedDigits(t.second), zone};
}

bool decode(ByteReader& r, Timestamp& out, std::string* error) {
  std::span<const std::uint8_t> b;
  if (!r.take(7, b)) {
    if (error) *error = "time stamp cut short";
    return false;
  }
  // Two digits are always read as 2000-2099.
  out.year = 2000 + fromSwapped(b[0]);
  out.month = fromSwapped(b[1]);
  out.day = fromSwapped(b[2]);
  out.hour = fromSwapped(b[3]);
  out.minute = fromSwapped(b[4]);
  out.second = fromSwapped(b[5]);
  // The 0x07 mask drops the sign bit before taking the tens digit.
  const int quarters = (b[6] & 0x07) * 10 + (b[6] >> 4);
  out.zoneQuarters = (b[6] & 0x08) ? -quarters : quarters;
  return true;
}

}  // namespace timestamp
}  // namespace pdu
