/*
 * Turns what a modem printed for a USSD answer into text. gatherCusd picks the +CUSD: answer out
 * of a command's lines, parse splits it into status, quoted text and optional data coding scheme,
 * and decode turns that text into UTF-8. decode weighs the scheme, the character set in force and
 * whether requests go out packed. requestField builds the quoted request field as packed hex or as
 * the plain code.
 */
#include "ussd.h"

#include <algorithm>
#include <cctype>

#include "text/ascii.h"
#include "text/utf8.h"
#include "ussd_text.h"

namespace smsmodem::ussd {
namespace {

// Trims blanks and tabs first and compares case-blind, so " +cusd: 1" also counts.
bool startsWithCusd(std::string_view line) {
  line = text::trim(line, text::kBlankAndTab);
  if (line.size() < 6) return false;
  return text::upper(std::string(line.substr(0, 6))) == "+CUSD:";
}

// Packed hex a modem gave without saying so: whole octets of hex that read
// as printable words (a plain answer such as "Pulsa Rp5000" is never all
// hex; a plain answer of digits alone is too short or has no blank).
bool looksPacked(std::string_view s, std::string* decoded) {
  // At least 16 hex characters (8 octets), so short answers made only of hex-looking digits stay
  // as they are.
  if (s.size() < 16 || !pdu::ussd::isHexOctets(s)) return false;
  const auto text = pdu::ussd::unpackHex(s);
  if (!text) return false;
  for (char32_t cp : text::toUtf32(*text))
    if (cp < 0x20 && cp != '\n' && cp != '\r') return false;
  if (text->find(' ') == std::string::npos) return false;
  *decoded = *text;
  return true;
}

std::string asUtf8(const std::string& s) {
  if (text::isValidUtf8(s)) return s;
  std::string out;  // bytes of a modem's 8-bit character set: Latin-1 is the usual one
  for (unsigned char c : s) text::appendUtf8(out, c);
  return out;
}

}  // namespace

// An odd count of quotes means the text is still open, because a line break inside it split the
// answer over several lines.
bool complete(std::string_view cusd) {
  return std::count(cusd.begin(), cusd.end(), '"') % 2 == 0;
}

std::optional<std::string> gatherCusd(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!startsWithCusd(lines[i])) continue;
    std::string joined = lines[i];
    // For example, `+CUSD: 0,"Saldo` then `Rp5000",15` join as one answer with a newline between
    // them, giving two quotes.
    for (std::size_t k = i + 1; !complete(joined) && k < lines.size(); ++k) joined += "\n" + lines[k];
    if (complete(joined)) return joined;
    // Only the first +CUSD: line is tried; if later lines never close its quote, there is no
    // answer.
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Reply> parse(std::string_view cusd) {
  cusd = text::trim(cusd, text::kBlankAndTab);
  if (!startsWithCusd(cusd) || !complete(cusd)) return std::nullopt;
  std::string_view rest = text::trim(cusd.substr(6), text::kBlankAndTab);
  Reply r;
  std::size_t i = 0;
  int m = 0;
  while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) m = m * 10 + (rest[i++] - '0');
  // Requires a leading status number from 0 to 9.
  if (i == 0 || m > 9) return std::nullopt;
  r.status = m;
  const std::size_t open = rest.find('"', i);
  if (open == std::string_view::npos) return r;
  // Takes the last quote, so quotes inside the text stay in it.
  const std::size_t close = rest.rfind('"');
  if (close == open) return std::nullopt;
  r.text = std::string(rest.substr(open + 1, close - open - 1));
  r.hasText = true;
  std::string_view tail = text::trim(rest.substr(close + 1), text::kBlankAndTab);
  if (!tail.empty() && tail.front() == ',') {
    tail = text::trim(tail.substr(1), text::kBlankAndTab);
    int dcs = 0;
    std::size_t k = 0;
    while (k < tail.size() && k < 3 && std::isdigit(static_cast<unsigned char>(tail[k]))) dcs = dcs * 10 + (tail[k++] - '0');
    if (k > 0) r.dcs = dcs;
  }
  return r;
}

std::string decode(const Reply& reply, bool packed, bool ucs2Charset) {
  const std::string& s = reply.text;
  const pdu::Alphabet a = pdu::ussd::alphabet(reply.dcs);
  if (a == pdu::Alphabet::Ucs2 || ucs2Charset) {
    if (auto t = pdu::ussd::fromUcs2Hex(s)) return *t;
    return asUtf8(s);  // a modem that decoded it already
  }
  if (a == pdu::Alphabet::Data8) {
    if (pdu::ussd::isHexOctets(s)) {
      std::string bytes;
      for (std::size_t i = 0; i < s.size(); i += 2) bytes += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
      return asUtf8(bytes);
    }
    return asUtf8(s);
  }
  // If unpacking fails, the text still goes through the packed-hex guess and the UTF-8 fallback
  // below.
  if (packed) {
    if (auto t = pdu::ussd::unpackHex(s)) return *t;
  }
  std::string unpacked;
  if (looksPacked(s, &unpacked)) return unpacked;
  return asUtf8(s);
}

std::optional<std::string> requestField(std::string_view code, bool packed) {
  if (packed) return pdu::ussd::packHex(code);
  return std::string(code);
}

}  // namespace smsmodem::ussd
