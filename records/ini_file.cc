// The INI object. See include/ledra/ini_file.h for the contract.
//
// The file is parsed into its lines, each remembering the section header
// it stands under; a change edits that list in place and writes it back, so
// everything the change does not touch comes out byte for byte as it was
// (apart from a Windows-1252 file, which is written back as UTF-8).
#include "text/ascii.h"
#include "ledra/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "text/utf8.h"

namespace ledra {
namespace {

struct Line {
  enum Kind { Other, Section, Key } kind = Other;
  std::string raw;    // the line as it stands, without its line end
  std::string name;   // section or key name, blanks around it removed
  std::string value;  // a key's value, blanks around it removed
  long owner = -1;    // index of the section header above; -1 before any
};

struct Document {
  std::vector<Line> lines;
  bool bom = false;
  bool crlf = false;
};

// Letter case folding for names: ASCII, Latin-1 and Latin Extended-A.
char32_t foldChar(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  return c;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && a == b) return true;
  const std::u32string ua = text::toUtf32(a), ub = text::toUtf32(b);
  if (ua.size() != ub.size()) return false;
  for (std::size_t i = 0; i < ua.size(); ++i)
    if (foldChar(ua[i]) != foldChar(ub[i])) return false;
  return true;
}

Line parseLine(std::string raw, long owner) {
  Line line;
  line.raw = std::move(raw);
  line.owner = owner;
  const std::string_view t = text::trim(line.raw, text::kBlankAndTab);
  if (t.empty() || t.front() == ';' || t.front() == '#') return line;
  if (t.front() == '[') {
    const std::size_t close = t.find(']');
    if (close != std::string_view::npos) {
      line.kind = Line::Section;
      line.name = text::trim(t.substr(1, close - 1), text::kBlankAndTab);
    }
    return line;
  }
  const std::size_t eq = t.find('=');
  if (eq != std::string_view::npos && !text::trim(t.substr(0, eq), text::kBlankAndTab).empty()) {
    line.kind = Line::Key;
    line.name = text::trim(t.substr(0, eq), text::kBlankAndTab);
    line.value = text::trim(t.substr(eq + 1), text::kBlankAndTab);
  }
  return line;
}

Document parse(std::string content) {
  Document doc;
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    doc.bom = true;
    content.erase(0, 3);
  }
  if (!text::isValidUtf8(content)) content = text::windows1252ToUtf8(content);
  long owner = -1;
  std::size_t start = 0;
  bool first = true;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string raw = content.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') {
      raw.pop_back();
      if (first) doc.crlf = true;
    }
    first = false;
    Line line = parseLine(std::move(raw), owner);
    if (line.kind == Line::Section) {
      owner = static_cast<long>(doc.lines.size());
      line.owner = -1;
    }
    doc.lines.push_back(std::move(line));
    start = end + 1;
  }
  return doc;
}

std::string serialize(const Document& doc) {
  std::string out = doc.bom ? "\xEF\xBB\xBF" : "";
  for (const Line& line : doc.lines) {
    out += line.raw;
    out += doc.crlf ? "\r\n" : "\n";
  }
  return out;
}

std::string folderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Reads the file; a missing file is an empty document. Other failures are
// reported so that a change never replaces a file it could not read.
Status load(const std::string& path, Document& doc) {
  doc = Document{};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Status::Ok();
    return Status::Store(errno, std::strerror(errno));
  }
  std::string content;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return Status::Store(err, std::strerror(err));
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  doc = parse(std::move(content));
  return Status::Ok();
}

Status writeDurably(const std::string& path, const std::string& content) {
  const std::string folder = folderOf(path);
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return Status::Store(errno, std::strerror(errno));
  struct stat st;
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
  int err = 0;
  if (::fchmod(fd, mode) != 0) err = errno;
  std::string_view rest = content;
  while (!err && !rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno != EINTR) err = errno;
      continue;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    return Status::Store(err, std::strerror(err));
  }
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return Status::Ok();
}

// Serialises read-modify-write cycles of processes changing INI files in one
// folder, so that two changes made at the same moment both survive. The
// lock is on the folder, not the file: the file is replaced by every change,
// so a lock on it would be left behind on the old copy.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path)
      : fd_(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// Index of the first header named `section`; -1 stands for the lines before
// any header (section ""). Returns -2 when there is no such section.
long findSection(const Document& doc, std::string_view section) {
  const std::string_view wanted = text::trim(section, text::kBlankAndTab);
  if (wanted.empty()) return -1;
  for (std::size_t i = 0; i < doc.lines.size(); ++i)
    if (doc.lines[i].kind == Line::Section && sameName(doc.lines[i].name, wanted)) return static_cast<long>(i);
  return -2;
}

const Line* findKey(const Document& doc, long sec, std::string_view key) {
  const std::string_view wanted = text::trim(key, text::kBlankAndTab);
  for (const Line& line : doc.lines)
    if (line.kind == Line::Key && line.owner == sec && sameName(line.name, wanted)) return &line;
  return nullptr;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

Status invalid(const char* what) { return Status::Store(EINVAL, what); }

Status checkNames(std::string_view section, std::string_view key) {
  const std::string_view k = text::trim(key, text::kBlankAndTab);
  if (hasLineBreak(section) || section.find(']') != section.npos) return invalid("Invalid INI section name");
  if (k.empty() || hasLineBreak(k) || k.find('=') != k.npos || k.front() == ';' || k.front() == '#' ||
      k.front() == '[')
    return invalid("Invalid INI key name");
  return Status::Ok();
}

}  // namespace

std::optional<std::string> IniFile::tryGet(std::string_view section, std::string_view key) const {
  Document doc;
  if (!load(path_, doc).ok()) return std::nullopt;
  const long sec = findSection(doc, section);
  if (sec == -2) return std::nullopt;
  if (const Line* line = findKey(doc, sec, key)) return line->value;
  return std::nullopt;
}

std::string IniFile::get(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  if (auto value = tryGet(section, key)) return *value;
  return std::string(defaultValue);
}

long IniFile::getLong(std::string_view section, std::string_view key, long defaultValue) const {
  const auto value = tryGet(section, key);
  if (!value || value->empty()) return defaultValue;
  errno = 0;
  char* end = nullptr;
  const long n = std::strtol(value->c_str(), &end, 10);
  if (errno != 0 || end != value->c_str() + value->size()) return defaultValue;
  return n;
}

Status IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
  if (Status s = checkNames(section, key); !s.ok()) return s;
  if (hasLineBreak(value)) return invalid("Invalid INI value");
  FolderLock lock(path_);
  Document doc;
  if (Status s = load(path_, doc); !s.ok()) return s;

  const std::string_view k = text::trim(key, text::kBlankAndTab), v = text::trim(value, text::kBlankAndTab);
  const long sec = findSection(doc, section);
  if (sec == -2) {
    if (!doc.lines.empty() && !text::trim(doc.lines.back().raw, text::kBlankAndTab).empty()) doc.lines.push_back(Line{});
    doc.lines.push_back(parseLine("[" + std::string(text::trim(section, text::kBlankAndTab)) + "]", -1));
    doc.lines.push_back(parseLine(std::string(k) + "=" + std::string(v), 0));
    return writeDurably(path_, serialize(doc));
  }
  if (const Line* found = findKey(doc, sec, key)) {
    if (found->value == v) return Status::Ok();  // nothing to write
    Line& line = doc.lines[static_cast<std::size_t>(found - doc.lines.data())];
    line.raw = line.name + "=" + std::string(v);
    line.value = v;
    return writeDurably(path_, serialize(doc));
  }
  // A new key goes after the last key of its section (or its header), so
  // comments and blank lines that close the section stay below it.
  std::size_t at = sec < 0 ? 0 : static_cast<std::size_t>(sec) + 1;
  for (std::size_t i = 0; i < doc.lines.size(); ++i)
    if (doc.lines[i].kind == Line::Key && doc.lines[i].owner == sec) at = i + 1;
  doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at),
                   parseLine(std::string(k) + "=" + std::string(v), sec));
  return writeDurably(path_, serialize(doc));
}

Status IniFile::setLong(std::string_view section, std::string_view key, long value) {
  return set(section, key, std::to_string(value));
}

Status IniFile::remove(std::string_view section, std::string_view key) {
  FolderLock lock(path_);
  Document doc;
  if (Status s = load(path_, doc); !s.ok()) return s;
  const long sec = findSection(doc, section);
  if (sec == -2) return Status::Ok();
  const std::string_view wanted = text::trim(key, text::kBlankAndTab);
  const std::size_t before = doc.lines.size();
  std::erase_if(doc.lines, [&](const Line& line) {
    return line.kind == Line::Key && line.owner == sec && sameName(line.name, wanted);
  });
  if (doc.lines.size() == before) return Status::Ok();
  return writeDurably(path_, serialize(doc));
}

Status IniFile::removeSection(std::string_view section) {
  FolderLock lock(path_);
  Document doc;
  if (Status s = load(path_, doc); !s.ok()) return s;
  const long sec = findSection(doc, section);
  if (sec == -2) return Status::Ok();
  std::vector<Line> kept;
  for (std::size_t i = 0; i < doc.lines.size(); ++i) {
    const bool header = static_cast<long>(i) == sec;
    const bool inside = doc.lines[i].kind != Line::Section && doc.lines[i].owner == sec;
    if (!header && !inside) kept.push_back(std::move(doc.lines[i]));
  }
  if (kept.size() == doc.lines.size()) return Status::Ok();
  doc.lines = std::move(kept);
  return writeDurably(path_, serialize(doc));
}

std::vector<std::string> IniFile::sections() const {
  Document doc;
  std::vector<std::string> names;
  if (!load(path_, doc).ok()) return names;
  for (const Line& line : doc.lines) {
    if (line.kind != Line::Section) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || sameName(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  Document doc;
  std::vector<std::string> names;
  if (!load(path_, doc).ok()) return names;
  const long sec = findSection(doc, section);
  if (sec == -2) return names;
  for (const Line& line : doc.lines) {
    if (line.kind != Line::Key || line.owner != sec) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || sameName(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

}  // namespace ledra
