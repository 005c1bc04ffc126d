// Telling a CSV file's separator and kind; see include/delimo/csv_dialect.h.
#include "delimo/csv_dialect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "delimo/record_cursor.h"

namespace delimo {
namespace {

// Scanning stops once this many non-blank records have been tallied, so a large file costs no more
// to sample than a short one.
constexpr std::size_t kSampleRecords = 50;
constexpr std::array<char, 3> kCandidates = {',', ';', '\t'};

// Scores one candidate separator over the sampled records; exact counts outrank multiple when
// candidates are ranked.
struct Tally {
  std::size_t exact = 0;     // records split into exactly fieldCount fields
  std::size_t multiple = 0;  // records split into two fields or more
};

// Maps an errno value to a numbered Status: missing paths give 2, permission problems give 5, and
// anything else gives 90 with the system's message.
Status fromErrno(int err) {
  if (err == ENOENT || err == ENOTDIR) return {2, "File Not Found"};
  if (err == EACCES || err == EPERM || err == EISDIR) return {5, "Access Denied"};
  return {90, std::string("File System Error: ") + std::strerror(err)};
}

}  // namespace

// Splits each record on every candidate at once, counting fields outside quotes. For example, with
// fieldCount 3 the record a;b;c gives ';' three fields (exact) and ',' one field. A later
// candidate wins only by a strict margin, so ties and a sample with no matches return ','.
char detectDelimiter(std::string_view t, std::size_t fieldCount) {
  std::array<Tally, kCandidates.size()> tally{};
  std::array<std::size_t, kCandidates.size()> fields{};
  fields.fill(1);
  std::size_t records = 0;
  bool quoted = false, blank = true;
  const auto endRecord = [&] {
    if (!blank) {
      for (std::size_t c = 0; c < kCandidates.size(); ++c) {
        tally[c].exact += fields[c] == fieldCount;
        tally[c].multiple += fields[c] >= 2;
      }
      ++records;
    }
    fields.fill(1);
    blank = true;
  };
  for (std::size_t i = 0; i < t.size() && records < kSampleRecords; ++i) {
    const char ch = t[i];
    // A doubled quote inside a value toggles twice and leaves the state unchanged; a line feed
    // inside quotes does not end the record.
    if (ch == '"') quoted = !quoted;
    if (quoted) continue;
    if (ch == '\n') {
      endRecord();
      continue;
    }
    // A line holding only spaces and carriage returns stays blank and is not counted as a record.
    if (ch != '\r' && ch != ' ') blank = false;
    for (std::size_t c = 0; c < kCandidates.size(); ++c) fields[c] += ch == kCandidates[c];
  }
  // Counts a last record that has no line feed after it.
  endRecord();
  std::size_t best = 0;
  for (std::size_t c = 1; c < kCandidates.size(); ++c) {
    const Tally& a = tally[c];
    const Tally& b = tally[best];
    if (a.exact > b.exact || (a.exact == b.exact && a.multiple > b.multiple)) best = c;
  }
  return kCandidates[best];
}

FileKind classifyBytes(std::string_view raw) {
  // Either leading signature marks the file as a spreadsheet before any text checks run.
  if (raw.starts_with("PK\x03\x04")) return FileKind::Spreadsheet;
  if (raw.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return FileKind::Spreadsheet;
  // Only the first 64 KiB are probed.
  const std::string_view head = raw.substr(0, 65536);
  // UTF-16 text is full of zero bytes; its decoded text is checked instead.
  const DecodedCsv probe = decodeCsv(std::string(head));
  const std::string_view text =
      probe.encoding == TextEncoding::Utf16Le || probe.encoding == TextEncoding::Utf16Be
          ? std::string_view(probe.text)
          : head.substr(0, probe.dataEnd);
  std::size_t controls = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0) return FileKind::Binary;
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') ++controls;
  }
  // A stray control character is a typing slip; text has hardly any.
  return controls * 100 > text.size() + 100 ? FileKind::Binary : FileKind::Text;
}

// Reads the whole file and classifies it. Only for text does it decode, detect the delimiter and
// count records; other fields keep the values CsvProfile starts with.
CsvProfile inspectCsvFile(const std::string& path, std::size_t fieldCount) {
  CsvProfile out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.status = fromErrno(errno);
    return out;
  }
  struct stat st;
  // A directory, device or pipe is refused as Access Denied rather than read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    out.status = {5, "Access Denied"};
    return out;
  }
  std::string raw;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.status = fromErrno(errno);
      ::close(fd);
      return out;
    }
    if (n == 0) break;
    raw.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  out.kind = classifyBytes(raw);
  if (out.kind != FileKind::Text) return out;
  DecodedCsv decoded = decodeCsv(std::move(raw));
  out.encoding = decoded.encoding;
  out.byteOrderMark = decoded.byteOrderMark;
  // The field list only sets how many fields delimiter detection expects per record.
  std::vector<FieldSpec> fields(fieldCount);
  RecordCursor cursor(fields);
  cursor.reset(std::move(decoded.text));
  out.delimiter = cursor.delimiter();
  out.records = static_cast<long>(cursor.count());
  return out;
}

}  // namespace delimo
