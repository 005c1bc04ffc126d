// Plain-text line files. See include/ledra/line_file.h for the contract.
//
// Reads are done with pread() from the file itself on every call rather
// than through a cache, because a shared log grows under us while another
// process appends; the size is taken fresh each time.
#include "ledra/line_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "text/utf8.h"

namespace ledra {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

Status systemError(int err) { return Status::Store(err, std::strerror(err)); }

Status fromOpenErrno(int err) {
  switch (err) {
    case ENOENT: return Status::Error(kFileNotFound, "File Not Found");
    case ENOTDIR: return Status::Error(kPathNotFound, "Path Not Found");
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return Status::Error(kAccessDenied, "Access Denied");
    default: return systemError(err);
  }
}

Status accessDenied() { return Status::Error(kAccessDenied, "Access Denied"); }

void syncFolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

LineFile::LineFile(std::size_t widthChars) : width_(widthChars) {}

LineFile::~LineFile() {
  if (isOpen()) (void)close();
}

Status LineFile::create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return Status::Ok();  // made meanwhile by someone else: fine
    if (errno == ENOENT) return Status::Error(kPathNotFound, "Path Not Found");
    return fromOpenErrno(errno);
  }
  ::fsync(fd);
  ::close(fd);
  syncFolderOf(path);
  return Status::Ok();
}

Status LineFile::open(const std::string& path, int openMode) {
  if (isOpen()) {
    Status s = close();
    if (!s.ok()) return s;
  }
  const int access = openMode & 0x0F;
  const int sharing = openMode & 0xF0;
  int flags = O_CLOEXEC;
  if (access == kReadOnly) flags |= O_RDONLY;
  else if (access == kWriteOnly) flags |= O_WRONLY | O_APPEND;
  else flags |= O_RDWR | O_APPEND;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return fromOpenErrno(errno);

  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return accessDenied();
  }
  const bool exclusive = sharing == kDenyAll || sharing == kDenyWrite || sharing == kDenyRead;
  if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? accessDenied() : systemError(err);
  }
  fd_ = fd;
  access_ = access;
  exclusive_ = exclusive;
  path_ = path;
  atStart_ = true;
  curBegin_ = curEnd_ = 0;
  inBatch_ = false;
  pending_.clear();
  return Status::Ok();
}

Status LineFile::openOrCreate(const std::string& path, int openMode) {
  Status s = open(path, openMode);
  if (s.code != kFileNotFound) return s;
  s = create(path);
  if (!s.ok()) return s;
  return open(path, openMode);
}

Status LineFile::close() {
  Status s = requireOpen();
  if (!s.ok()) return s;
  s = writePending(true);
  inBatch_ = false;
  pending_.clear();
  ::close(fd_);  // also releases the flock
  fd_ = -1;
  return s;
}

Status LineFile::requireOpen() const {
  if (!isOpen()) return Status::Error(kFileNotOpen, "File Not Open");
  return Status::Ok();
}

Status LineFile::fileSize(std::uint64_t& size) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return systemError(errno);
  size = static_cast<std::uint64_t>(st.st_size);
  return Status::Ok();
}

Status LineFile::prepareRead(std::uint64_t& size) {
  Status s = requireOpen();
  if (!s.ok()) return s;
  if (access_ == kWriteOnly) return accessDenied();
  s = writePending(false);
  if (!s.ok()) return s;
  return fileSize(size);
}

Status LineFile::setStart() {
  Status s = requireOpen();
  if (!s.ok()) return s;
  atStart_ = true;
  curBegin_ = curEnd_ = 0;
  return Status::Ok();
}

std::string LineFile::recordText(std::string_view raw) const {
  std::string out(text::cutToChars(raw, width_));
  if (!text::isValidUtf8(out)) out = std::string(text::cutToChars(text::windows1252ToUtf8(out), width_));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

Status LineFile::readRecord(std::uint64_t begin, std::uint64_t contentEnd, std::string& line) {
  // Only the head of a huge line can matter: at most 4 bytes a character,
  // plus one for a CR and a few so a cut character is seen as cut.
  const std::uint64_t wanted = std::min<std::uint64_t>(contentEnd - begin, width_ * 4 + 8);
  std::string raw(wanted, '\0');
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::pread(fd_, raw.data() + got, wanted - got, static_cast<off_t>(begin + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError(errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  raw.resize(got);
  // A CR is part of the terminator only when it is the line's last byte. A
  // capped read never reaches the cut, so its last byte does not matter.
  if (wanted == contentEnd - begin && !raw.empty() && raw.back() == '\r') raw.pop_back();
  line = recordText(raw);
  return Status::Ok();
}

Status LineFile::next(std::string& line) {
  std::uint64_t size;
  Status s = prepareRead(size);
  if (!s.ok()) return s;
  const std::uint64_t begin = atStart_ ? 0 : curEnd_;
  if (begin >= size) return Status::Error(kRecordNotAvailable, "Record Not Available");

  std::uint64_t end = size;  // content end; a last line may lack its LF
  bool hasLf = false;
  std::string chunk(kChunk, '\0');
  for (std::uint64_t off = begin; off < size && !hasLf;) {
    const ssize_t n = ::pread(fd_, chunk.data(), kChunk, static_cast<off_t>(off));
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError(errno);
    }
    if (n == 0) break;
    if (const void* lf = std::memchr(chunk.data(), '\n', static_cast<std::size_t>(n))) {
      end = off + static_cast<std::uint64_t>(static_cast<const char*>(lf) - chunk.data());
      hasLf = true;
    }
    off += static_cast<std::uint64_t>(n);
  }
  s = readRecord(begin, end, line);
  if (!s.ok()) return s;
  atStart_ = false;
  curBegin_ = begin;
  curEnd_ = hasLf ? end + 1 : end;
  return Status::Ok();
}

Status LineFile::previous(std::string& line) {
  std::uint64_t size;
  Status s = prepareRead(size);
  if (!s.ok()) return s;
  const std::uint64_t end = atStart_ ? size : std::min(curBegin_, size);
  if (end == 0) return Status::Error(kRecordNotAvailable, "Record Not Available");

  std::string chunk(kChunk, '\0');
  auto byteAt = [&](std::uint64_t pos, char& c) -> bool {
    for (;;) {
      const ssize_t n = ::pread(fd_, &c, 1, static_cast<off_t>(pos));
      if (n == 1) return true;
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
  };
  char last;
  if (!byteAt(end - 1, last)) return systemError(errno ? errno : EIO);
  const std::uint64_t contentEnd = last == '\n' ? end - 1 : end;

  // Search backwards for the LF that ends the record before this one.
  std::uint64_t begin = 0;
  for (std::uint64_t pos = contentEnd; pos > 0;) {
    const std::uint64_t from = pos > kChunk ? pos - kChunk : 0;
    const std::size_t len = static_cast<std::size_t>(pos - from);
    const ssize_t n = ::pread(fd_, chunk.data(), len, static_cast<off_t>(from));
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError(errno);
    }
    if (static_cast<std::size_t>(n) != len) return systemError(EIO);  // truncated under us
    if (const void* lf = ::memrchr(chunk.data(), '\n', len)) {
      begin = from + static_cast<std::uint64_t>(static_cast<const char*>(lf) - chunk.data()) + 1;
      break;
    }
    pos = from;
  }
  s = readRecord(begin, contentEnd, line);
  if (!s.ok()) return s;
  atStart_ = false;
  curBegin_ = begin;
  curEnd_ = end;
  return Status::Ok();
}

Status LineFile::append(std::string_view line) {
  Status s = requireOpen();
  if (!s.ok()) return s;
  if (access_ == kReadOnly) return accessDenied();
  // Written as given (cut to the width): a log line "[stamp]  " keeps the
  // blanks of its format even when its message is empty.
  pending_.append(text::cutToChars(line, width_));
  pending_ += '\n';
  if (inBatch_) return Status::Ok();
  return writePending(true);
}

Status LineFile::writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Status::Ok();
}

namespace {

// Serialises appenders of one file across processes for the moment of an
// append, so that the look at the last byte and the write that follows it
// see each other's lines whole. An open-file-description lock (not a
// process-wide fcntl lock), so closing another descriptor of the same file
// cannot drop it; independent of the flock that governs sharing.
class AppendLock {
 public:
  explicit AppendLock(int fd) : fd_(fd) { locked_ = set(F_WRLCK); }
  ~AppendLock() {
    if (locked_) set(F_UNLCK);
  }

 private:
  bool set(short type) {
    struct flock lk {};
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    lk.l_start = 0;
    lk.l_len = 0;
    while (::fcntl(fd_, F_OFD_SETLKW, &lk) != 0)
      if (errno != EINTR) return false;
    return true;
  }
  int fd_;
  bool locked_;
};

}  // namespace

Status LineFile::writePending(bool sync) {
  if (pending_.empty()) return Status::Ok();
  AppendLock lock(fd_);
  // A file left by another tool without a final LF: start our lines on a
  // line of their own instead of gluing the first one to its last line.
  std::string bytes;
  if (access_ != kWriteOnly) {
    std::uint64_t size;
    Status s = fileSize(size);
    if (!s.ok()) return s;
    char last = '\n';
    if (size > 0 && ::pread(fd_, &last, 1, static_cast<off_t>(size - 1)) == 1 && last != '\n') bytes = "\n";
  }
  bytes += pending_;
  // One write() for all of it: with O_APPEND the kernel places it at the
  // end in one piece, so a concurrent appender cannot cut into a line.
  Status s = writeAll(bytes);
  pending_.clear();
  if (!s.ok()) return s;
  if (sync && ::fdatasync(fd_) != 0) return systemError(errno);
  return Status::Ok();
}

Status LineFile::count(std::uint64_t& records) {
  records = 0;
  std::uint64_t size;
  Status s = prepareRead(size);
  if (!s.ok()) return s;
  std::string chunk(kChunk, '\0');
  char last = '\n';
  for (std::uint64_t off = 0; off < size;) {
    const ssize_t n = ::pread(fd_, chunk.data(), kChunk, static_cast<off_t>(off));
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError(errno);
    }
    if (n == 0) break;
    records += static_cast<std::uint64_t>(std::count(chunk.data(), chunk.data() + n, '\n'));
    last = chunk[static_cast<std::size_t>(n) - 1];
    off += static_cast<std::uint64_t>(n);
  }
  if (last != '\n') ++records;
  return Status::Ok();
}

Status LineFile::empty() {
  Status s = requireOpen();
  if (!s.ok()) return s;
  if (!exclusive_) return Status::Error(kExclusiveRequired, "Exclusive Access Required");
  if (access_ == kReadOnly) return accessDenied();
  pending_.clear();  // would be removed with the rest
  if (::ftruncate(fd_, 0) != 0) return systemError(errno);
  if (::fdatasync(fd_) != 0) return systemError(errno);
  atStart_ = true;
  curBegin_ = curEnd_ = 0;
  return Status::Ok();
}

Status LineFile::beginBatch() {
  Status s = requireOpen();
  if (!s.ok()) return s;
  inBatch_ = true;
  return Status::Ok();
}

Status LineFile::flush() {
  Status s = requireOpen();
  if (!s.ok()) return s;
  inBatch_ = false;
  s = writePending(false);
  if (!s.ok()) return s;
  if (access_ != kReadOnly && ::fdatasync(fd_) != 0) return systemError(errno);
  return Status::Ok();
}

}  // namespace ledra
