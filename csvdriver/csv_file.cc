// CsvFile: a comma-delimited text file served as a record file.
//
// The whole file is read into memory at open (and again at setStart when
// another process changed it), decoded once (csv_text.h) and read through a
// RecordCursor. Added records are appended to the file with O_APPEND and to
// the in-memory text, so reads see them at once. In a batch the bytes wait
// in memory until flush; a failed write is cut back off the file so that no
// half record stays behind.
#include "delimo/csv_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "delimo/csv_record.h"
#include "delimo/csv_text.h"
#include "delimo/record_cursor.h"
#include "text/utf8.h"

namespace delimo {
namespace {

constexpr char kCtrlZ = 26;

Status fileNotOpen() { return {37, "File Not Open"}; }
Status accessDenied() { return {5, "Access Denied"}; }

Status fromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return {2, "File Not Found"};
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EWOULDBLOCK:
      return accessDenied();
    default:
      return {90, std::string("File System Error: ") + std::strerror(err)};
  }
}

struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

Stamp stampOf(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

// Writes all of `bytes`; on failure the file is cut back to `sizeBefore`.
bool writeAll(int fd, std::string_view bytes, off_t sizeBefore) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (::ftruncate(fd, sizeBefore) != 0) { /* nothing more can be done */ }
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

struct CsvFile::Impl {
  explicit Impl(const std::vector<FieldSpec>& fields) : cursor(fields) {}

  int fd = -1;
  bool writable = false;
  RecordCursor cursor;
  TextEncoding encoding = TextEncoding::Utf8;
  off_t rawSize = 0;      // bytes in the file as last read or written by us
  off_t rawDataEnd = 0;   // where its data ends (a Ctrl-Z), else rawSize
  Stamp stamp;
  bool batch = false;
  std::string pending;  // encoded bytes of added records not yet in the file

  Status load() {
    struct stat st;
    if (::fstat(fd, &st) != 0) return fromErrno(errno);
    std::string raw;
    raw.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
      if (got == raw.size()) raw.resize(raw.size() + 65536);  // the file grew
      const ssize_t n = ::pread(fd, raw.data() + got, raw.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fromErrno(errno);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    raw.resize(got);
    rawSize = static_cast<off_t>(got);
    DecodedCsv decoded = decodeCsv(std::move(raw));
    rawDataEnd = static_cast<off_t>(decoded.dataEnd);
    encoding = decoded.encoding;
    cursor.reset(std::move(decoded.text));
    if (::fstat(fd, &st) == 0) stamp = stampOf(st);
    stamp.size = rawSize;
    return Status::Ok();
  }

  void restamp() {
    struct stat st;
    if (::fstat(fd, &st) == 0) {
      stamp = stampOf(st);
      rawSize = st.st_size;
    }
  }

  // A file that ends in Ctrl-Z marks (as DOS programs wrote them) would hide
  // every record added behind them, so the added records take their place.
  // A Ctrl-Z with other bytes after it is not an end mark of ours to drop:
  // those bytes stay, and the records are added behind them.
  Status dropFinalCtrlZ() {
    if (rawDataEnd >= rawSize) return Status::Ok();
    struct stat st;
    if (::fstat(fd, &st) != 0) return fromErrno(errno);
    if (st.st_size != rawSize) return Status::Ok();
    std::string tail(static_cast<std::size_t>(rawSize - rawDataEnd), '\0');
    if (::pread(fd, tail.data(), tail.size(), rawDataEnd) != static_cast<ssize_t>(tail.size()))
      return fromErrno(errno);
    if (tail.find_first_not_of(kCtrlZ) != std::string::npos) return Status::Ok();
    if (::ftruncate(fd, rawDataEnd) != 0) return accessDenied();
    restamp();
    return Status::Ok();
  }

  Status writeOut(std::string_view bytes) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return fromErrno(errno);
    if (!writeAll(fd, bytes, st.st_size)) return accessDenied();
    restamp();
    rawDataEnd = rawSize;
    return Status::Ok();
  }

  Status flushPending() {
    if (pending.empty()) return Status::Ok();
    if (Status s = writeOut(pending); !s.ok()) return s;
    pending.clear();
    if (::fdatasync(fd) != 0) return fromErrno(errno);
    return Status::Ok();
  }
};

CsvFile::CsvFile(std::vector<FieldSpec> fields) : fields_(std::move(fields)), impl_(new Impl(fields_)) {}

CsvFile::~CsvFile() {
  close();
  delete impl_;
}

Status CsvFile::open(const std::string& path, OpenMode mode, bool exclusive, bool create) {
  close();
  int flags = (mode == OpenMode::ReadWrite ? O_RDWR | O_APPEND : O_RDONLY) | O_CLOEXEC;
  if (create) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return fromErrno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return accessDenied();
  }
  if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    return fromErrno(err);
  }
  impl_->fd = fd;
  impl_->writable = mode == OpenMode::ReadWrite;
  impl_->batch = false;
  impl_->pending.clear();
  if (Status s = impl_->load(); !s.ok()) {
    close();
    return s;
  }
  return Status::Ok();
}

void CsvFile::close() {
  if (impl_->fd < 0) return;
  (void)impl_->flushPending();  // closing ends a batch; nothing can report a failure here
  ::close(impl_->fd);
  impl_->fd = -1;
  impl_->batch = false;
  impl_->pending.clear();
  impl_->cursor.reset({});
}

bool CsvFile::isOpen() const { return impl_->fd >= 0; }

void CsvFile::setStart() {
  if (impl_->fd < 0) return;
  if (impl_->pending.empty()) {
    struct stat st;
    if (::fstat(impl_->fd, &st) == 0 && !(stampOf(st) == impl_->stamp)) (void)impl_->load();
  }
  impl_->cursor.setStart();
}

Status CsvFile::next(std::vector<std::string>& values) {
  if (impl_->fd < 0) return fileNotOpen();
  if (!impl_->cursor.next(values)) return {33, "Record Not Available"};
  return Status::Ok();
}

Status CsvFile::previous(std::vector<std::string>& values) {
  if (impl_->fd < 0) return fileNotOpen();
  if (!impl_->cursor.previous(values)) return {33, "Record Not Available"};
  return Status::Ok();
}

Status CsvFile::add(const std::vector<std::string>& values) {
  if (impl_->fd < 0) return fileNotOpen();
  if (!impl_->writable) return accessDenied();
  std::string line;
  // A last line without its line end would run into the new record.
  const std::string& text = impl_->cursor.text();
  if (!text.empty() && text.back() != '\n') line = "\r\n";
  if (Status s = formatRecord(fields_, values, line, impl_->cursor.delimiter()); !s.ok()) return s;
  if (Status s = impl_->dropFinalCtrlZ(); !s.ok()) return s;
  const std::string bytes = encodeForFile(line, impl_->encoding);
  const std::size_t textBefore = text.size();
  // Bytes a failed flush left waiting go out first, keeping the file's order.
  impl_->pending += bytes;
  // Reads must see what a reread of the file would: a character the file's
  // code page lacks is a "?" there.
  if (impl_->encoding == TextEncoding::Windows1252) impl_->cursor.append(text::windows1252ToUtf8(bytes));
  else impl_->cursor.append(line);
  if (impl_->batch) return Status::Ok();
  Status s = impl_->flushPending();
  if (!s.ok()) {
    impl_->pending.resize(impl_->pending.size() - bytes.size());
    impl_->cursor.truncate(textBefore);
  }
  return s;
}

Status CsvFile::empty() {
  if (impl_->fd < 0) return fileNotOpen();
  if (!impl_->writable) return accessDenied();
  if (::ftruncate(impl_->fd, 0) != 0) return fromErrno(errno);
  impl_->pending.clear();
  impl_->encoding = TextEncoding::Utf8;
  impl_->rawDataEnd = 0;
  impl_->restamp();
  impl_->cursor.reset({});
  return Status::Ok();
}

void CsvFile::beginBatch() {
  if (impl_->fd >= 0) impl_->batch = true;
}

Status CsvFile::flush() {
  if (impl_->fd < 0) return fileNotOpen();
  impl_->batch = false;
  return impl_->flushPending();
}

Status CsvFile::count(long& records) {
  if (impl_->fd < 0) return fileNotOpen();
  records = static_cast<long>(impl_->cursor.count());
  return Status::Ok();
}

}  // namespace delimo
