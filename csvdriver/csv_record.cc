// Parsing and writing one comma-delimited record; rules in csv_record.h.
#include "text/ascii.h"
#include "delimo/csv_record.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "text/utf8.h"

namespace delimo {
namespace {

constexpr char kQuote = '"';

bool isLeadByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Copies a value into one field, keeping at most `width` characters (0: no
// limit). The text it is fed is valid UTF-8, so counting lead bytes counts
// characters and stopping before a lead byte never splits one. Characters
// are only counted once the bytes could exceed the width: a short value
// (the usual case) is copied without looking at its bytes.
class FieldSink {
 public:
  FieldSink(std::string* out, std::size_t width) : out_(out), width_(width) {
    if (out_) out_->clear();
  }
  void append(std::string_view piece) {
    if (!out_ || full_) return;
    if (width_ == 0 || out_->size() + piece.size() <= width_) {
      out_->append(piece);
      return;
    }
    std::size_t chars = 0;
    for (const char c : *out_) chars += isLeadByte(c);
    std::size_t i = 0;
    for (; i < piece.size(); ++i) {
      if (isLeadByte(piece[i])) {
        if (chars == width_) {
          full_ = true;
          break;
        }
        ++chars;
      }
    }
    out_->append(piece.substr(0, i));
  }

 private:
  std::string* out_;
  std::size_t width_;
  bool full_ = false;
};

// Quoted value starting just after its opening quote; returns the position
// after the closing quote (or the end of the data when it is unclosed).
std::size_t readQuoted(std::string_view t, std::size_t i, FieldSink& sink) {
  for (;;) {
    const std::size_t q = t.find(kQuote, i);
    if (q == std::string_view::npos) {
      sink.append(t.substr(i));
      return t.size();
    }
    sink.append(t.substr(i, q - i));
    if (q + 1 < t.size() && t[q + 1] == kQuote) {
      sink.append(t.substr(q, 1));
      i = q + 2;
    } else {
      return q + 1;
    }
  }
}

// Position of the first delimiter or line feed at or after i, else the end.
// Eight bytes at a time: a byte equal to c makes (w ^ c*ones) hold a zero
// byte, and the classic zero-byte test marks the first zero byte exactly
// (its false marks only ever sit above a true one), so on a little-endian
// machine the lowest mark is the match.
std::size_t findValueEnd(std::string_view t, std::size_t i, char delimiter) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const auto zeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  const char* p = t.data();
  const std::size_t n = t.size();
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      const std::uint64_t marks = zeroBytes(w ^ (kOnes * static_cast<unsigned char>(delimiter))) | zeroBytes(w ^ (kOnes * '\n'));
      if (marks) return i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    }
  }
  for (; i < n; ++i) {
    const char c = p[i];
    if (c == delimiter || c == '\n') return i;
  }
  return n;
}

bool isPlainDecimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') digits = true;
    else if (s[i] == '.' && !point) point = true;
    else return false;
  }
  return digits;
}

}  // namespace

bool parseRecord(std::string_view t, std::size_t pos, const std::vector<FieldSpec>& fields,
                 std::vector<std::string>* values, std::size_t& end, char delimiter) {
  // A tab that separates fields is not a blank to skip before a value.
  const bool skipTabs = delimiter != '\t';
  const std::size_t n = t.size();
  if (pos >= n) return false;
  std::size_t i = pos;
  std::size_t field = 0;
  for (;;) {
    while (i < n && (t[i] == ' ' || (t[i] == '\t' && skipTabs) || t[i] == '\r')) ++i;
    if (i >= n) break;
    if (t[i] == '\n') {
      ++i;
      break;
    }
    if (t[i] == delimiter) {  // empty value: the field receives nothing
      ++i;
      ++field;
      continue;
    }
    const bool wanted = values && field < fields.size();
    FieldSink sink(wanted ? &(*values)[field] : nullptr, wanted ? fields[field].width : 0);
    if (t[i] == kQuote) {
      i = readQuoted(t, i + 1, sink);
      i = findValueEnd(t, i, delimiter);  // skip whatever follows the closing quote
    } else {
      const std::size_t e = findValueEnd(t, i, delimiter);
      std::size_t valueEnd = e;
      if (e < n && t[e] == '\n')
        while (valueEnd > i && t[valueEnd - 1] == '\r') --valueEnd;
      sink.append(t.substr(i, valueEnd - i));
      i = e;
    }
    if (i >= n) break;
    if (t[i] == '\n') {
      ++i;
      break;
    }
    ++i;  // the delimiter
    ++field;
  }
  end = i;
  return true;
}

Status formatRecord(const std::vector<FieldSpec>& fields, const std::vector<std::string>& values,
                    std::string& out, char delimiter) {
  const std::size_t start = out.size();
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f > 0) out += delimiter;
    std::string_view v = f < values.size() ? std::string_view(values[f]) : std::string_view();
    if (!fields[f].isText) {
      const std::string_view number = text::trim(v, text::kBlank);
      if (number.empty()) {
        out += '0';
      } else if (isPlainDecimal(number)) {
        out.append(number);
      } else {
        out.resize(start);
        return {90, "Field " + fields[f].name + " does not hold a number"};
      }
      continue;
    }
    if (fields[f].width > 0) v = text::cutToChars(v, fields[f].width);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    out += kQuote;
    for (const char c : v) {
      if (c == 26) continue;  // Ctrl-Z would end the file for every reader
      if (c == kQuote) out += kQuote;
      out += c;
    }
    out += kQuote;
  }
  out += "\r\n";
  return Status::Ok();
}

}  // namespace delimo
