// BEGINUNIQUE / ENDUNIQUE / GETTEMPPATH.
//
// The single-instance mark is an flock() on a file, not the file's
// existence: the kernel drops the lock when the holder dies, so a crashed
// instance never blocks the next start. flock locks belong to the open file
// description, so a second open in the same process conflicts with the first
// just as another process would - which is what "the same name twice in one
// process gives 0" needs.
#include "text/ascii.h"
#include "ledra/system_helpers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <mutex>

#include "halvo/sysinfo.h"
#include "text/utf8.h"

namespace ledra {
namespace {

std::mutex handlesMutex;
std::map<UniqueHandle, int>& handles() {
  static std::map<UniqueHandle, int> map;  // handle -> descriptor
  return map;
}
UniqueHandle nextHandle = 1;

// Letters, digits, "-", "_" and "." stand for themselves; every other byte
// becomes %XX. No "/" can survive, and the "_UEvent" suffix keeps the name
// from ever being "." or "..".
std::string encodeFileName(std::string_view name) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.') {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  // Keep within NAME_MAX: a long name keeps its head and gets a hash of the
  // whole, so different long names still get different files.
  constexpr std::size_t kMax = 200;
  if (out.size() > kMax) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char ch : out) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    out.resize(kMax - 17);
    out += '~';
    for (int i = 15; i >= 0; --i) out += hex[(h >> (i * 4)) & 15];
  }
  return out;
}

// The private temporary folder: in a folder others can write to, a file of
// theirs under the lock's name would make every start say "already active".
std::string lockFolder() {
  std::string folder = GETTEMPPATH();
  return folder.empty() ? halvo::VUTEMPPATH() : folder;
}

}  // namespace

std::string uniqueLockPath(std::string_view name) {
  return lockFolder() + encodeFileName(std::string(text::trim(name, text::kBlankAndTab)) + "_UEvent") + ".lock";
}

UniqueHandle BEGINUNIQUE(std::string_view name) {
  const std::string path = uniqueLockPath(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return 0;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return 0;
  }
  std::lock_guard lock(handlesMutex);
  const UniqueHandle handle = nextHandle++;
  handles()[handle] = fd;
  return handle;
}

int ENDUNIQUE(UniqueHandle handle) {
  int fd;
  {
    std::lock_guard lock(handlesMutex);
    const auto it = handles().find(handle);
    if (it == handles().end()) return -1;
    fd = it->second;
    handles().erase(it);
  }
  // The lock file stays: removing it would let a later start lock a new
  // file while a waiting process still holds the old one.
  return ::close(fd);
}

std::string GETTEMPPATH() {
  std::string path = halvo::VUTEMPPATH();
  if (path == "/" || text::countChars(path) > 260) return {};
  return path;
}

std::string temporaryRecordName(const std::string& folder, std::string_view prefix, int highest) {
  static std::mt19937 random{std::random_device{}()};
  static std::mutex guard;
  std::lock_guard<std::mutex> lock(guard);
  std::uniform_int_distribution<int> number(1, highest);
  return folder + std::string(prefix) + std::to_string(number(random)) + ".tmp";
}

void removeTemporaryRecordFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ignored);
}

}  // namespace ledra
