// The export's lines and the safe way they reach the target file: a new
// file beside the target, filled, synced, then renamed over it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "fenum/export.h"
#include "ledra/dates.h"
#include "ledra/globals.h"
#include "ledra/line_file.h"
#include "ledra/module.h"
#include "text/ascii.h"

namespace fenum {
namespace {

namespace fs = std::filesystem;

// A batch is written out (and synced) whenever it holds this much, so a
// large export never holds the whole file in memory.
constexpr std::size_t kBatchBytes = 8u << 20;

// Why a system call failed, in the program's language.
std::string reasonFor(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "Disk penuh.";
    case EACCES:
    case EPERM: return "Tidak ada izin untuk menulis di folder tujuan.";
    case EROFS: return "Folder tujuan hanya dapat dibaca.";
    case ENOENT:
    case ENOTDIR: return "Folder tujuan tidak ada.";
    case EISDIR: return "Tujuan adalah sebuah folder, bukan file.";
    case ENAMETOOLONG: return "Nama file terlalu panjang.";
    case EFBIG: return "File terlalu besar.";
    case EIO: return "Kesalahan baca/tulis pada disk.";
    default: return std::strerror(error);
  }
}

// The reason of a failed record or line-file operation. The line file's
// system failures carry errno and its text; the store's carry its own code.
std::string reasonFor(const ledra::Status& s) {
  if (s.code == ledra::kStoreError) {
    if (s.fileText == std::strerror(s.fileCode)) return reasonFor(s.fileCode);
    return s.fileText + " (" + std::to_string(s.fileCode) + ")";
  }
  if (s.code == ledra::kPathNotFound || s.code == ledra::kFileNotFound) return reasonFor(ENOENT);
  if (s.code == ledra::kAccessDenied) return "File tujuan sedang dipakai program lain atau tidak boleh ditulis.";
  return s.text + " (" + std::to_string(s.code) + ")";
}

ExportResult failed(std::string reason) { return {false, 0, std::move(reason)}; }

void two(std::string& out, int n) {
  out += static_cast<char>('0' + n / 10 % 10);
  out += static_cast<char>('0' + n % 10);
}

// The target's folder, where the new file is made so that the rename stays
// on one file system.
std::string folderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

struct Source {
  ledra::FileId file;
  ledra::Key order;
};

Source sourceOf(ExportSource source) {
  switch (source) {
    case ExportSource::Inbox: return {ledra::FileId::INBOX, ledra::INB::ITANGGAL_JAM};
    case ExportSource::SentItem: return {ledra::FileId::SENT_ITEM, ledra::SITEM::ITANGGAL_JAM};
    case ExportSource::Contacts: break;
  }
  return {ledra::FileId::CONTACT, ledra::CON::INAMA};
}

std::string lineOf(ExportSource source, const ledra::RecordBuffer& r) {
  switch (source) {
    case ExportSource::Inbox:
      return messageLine(r.date(ledra::INB::TANGGAL), r.time(ledra::INB::JAM), r.textRef(ledra::INB::NO_HANDPHONE),
                         r.textRef(ledra::INB::TEXT));
    case ExportSource::SentItem:
      return messageLine(r.date(ledra::SITEM::TANGGAL), r.time(ledra::SITEM::JAM),
                         r.textRef(ledra::SITEM::NO_HANDPHONE), r.textRef(ledra::SITEM::TEXT));
    case ExportSource::Contacts: break;
  }
  return contactLine(r);
}

// Walks the source in its order into `out`; the number of lines written.
ledra::Status writeLines(ExportSource source, ledra::LineFile& out, long& lines) {
  const Source from = sourceOf(source);
  ledra::FileManager& file = ledra::access(from.file);
  ledra::Status s = file.positionKeyStart(from.order);
  if (!s.ok()) return s;
  s = out.beginBatch();
  std::size_t pending = 0;
  while (s.ok()) {
    s = file.next();
    if (!s.ok()) break;
    const std::string line = lineOf(source, file.buffer());
    s = out.append(line);
    if (!s.ok()) break;
    ++lines;
    pending += line.size() + 1;
    if (pending >= kBatchBytes) {
      s = out.flush();
      if (s.ok()) s = out.beginBatch();
      pending = 0;
    }
  }
  // The walk ends normally at the end of the source.
  if (s.code != ledra::kRecordNotAvailable) return s;
  return out.flush();
}

}  // namespace

std::string contactLine(const ledra::RecordBuffer& contact) {
  std::string line(text::trim(contact.textRef(ledra::CON::NAMA)));
  line += ',';
  line += text::trim(contact.textRef(ledra::CON::NO_HANDPHONE));
  line += ',';
  line += text::trim(contact.textRef(ledra::CON::ALAMAT));
  return line;
}

std::string messageLine(std::int32_t date, std::int32_t time, std::string_view number, std::string_view text) {
  std::string line;
  line.reserve(21 + number.size() + text.size());
  if (date > 0) {
    const ledra::CivilDate d = ledra::civilDate(date);
    two(line, d.day);
    line += '-';
    two(line, d.month);
    line += '-';
    two(line, d.year / 100);
    two(line, d.year);
  }
  line += ' ';
  if (time > 0) {
    const ledra::ClockTime t = ledra::clockTime(time);
    two(line, t.hours);
    line += ':';
    two(line, t.minutes);
    line += ':';
    two(line, t.seconds);
  }
  line += ',';
  line += text::trim(number);
  line += ',';
  line += text;
  return line;
}

ExportResult exportToText(ExportSource source, const std::string& path) {
  ledra::glo::EXPORT_TEXT = path;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return failed(reasonFor(EISDIR));

  // The new file, private to the user like every file of user data.
  const std::string folder = folderOf(path);
  std::string draft = (fs::path(folder) / ("." + fs::path(path).filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(draft.data());
  if (fd < 0) return failed(reasonFor(errno));
  ::close(fd);

  const int width = ledra::declaration(ledra::FileId::EXPORT_TEXT).fields.front().maxChars;
  ExportResult result;
  ledra::Status s;
  {
    ledra::LineFile out(static_cast<std::size_t>(width));
    s = out.open(draft, ledra::LineFile::kExclusive);
    if (s.ok()) s = writeLines(source, out, result.lines);
    const ledra::Status closed = out.isOpen() ? out.close() : ledra::Status::Ok();
    if (s.ok()) s = closed;
  }
  if (!s.ok()) {
    ::unlink(draft.c_str());
    return failed(reasonFor(s));
  }
  if (::rename(draft.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(draft.c_str());
    return failed(reasonFor(error));
  }
  syncFolder(folder);
  result.ok = true;
  return result;
}

}  // namespace fenum
