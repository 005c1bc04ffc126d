#include "port_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace smsmodem {
namespace {

std::string resolved(const std::string& device) {
  char buf[PATH_MAX];
  return ::realpath(device.c_str(), buf) ? std::string(buf) : device;
}

// The process id a lock file names: ten ASCII digits (the usual form) or,
// from old tools, a binary int of four bytes. 0 when unreadable.
// Four bytes are text only when each is a digit, a blank or a line end: a
// binary process id always has a zero high byte (ids stay below 2^22),
// while its low byte may well look like a digit (30768 is "0x\0\0").
pid_t readHolder(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto textByte = [](char c) { return (c >= '0' && c <= '9') || c == ' ' || c == '\n'; };
  if (content.size() == sizeof(int) && !std::all_of(content.begin(), content.end(), textByte)) {
    int binary = 0;
    std::memcpy(&binary, content.data(), sizeof binary);
    return binary > 0 ? binary : 0;
  }
  char* end = nullptr;
  const long pid = std::strtol(content.c_str(), &end, 10);
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

bool alive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// Creates the lock file with our process id; false when it exists already.
bool create(const std::string& path, int* err) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    *err = errno;
    return false;
  }
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
  const bool written = ::write(fd, text, static_cast<std::size_t>(n)) == n;
  ::close(fd);
  if (!written) {
    *err = EIO;
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string lockFileName(const std::string& device) {
  std::string name = resolved(device);
  if (name.rfind("/dev/", 0) == 0) name = name.substr(5);
  else if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  for (char& c : name)
    if (c == '/') c = '_';
  return "LCK.." + name;
}

PortLock::~PortLock() {
  // Only our own lock file goes: a stale-lock takeover by another program
  // after a crash of ours must not be undone.
  if (!path_.empty() && readHolder(path_) == ::getpid()) ::unlink(path_.c_str());
}

PortLock::Result PortLock::acquire(const std::string& device, const std::vector<std::string>& folders) {
  Result out;
  const std::vector<std::string> where = folders.empty() ? std::vector<std::string>{"/run/lock", "/var/lock"} : folders;
  std::string folder;
  for (const std::string& f : where)
    if (::access(f.c_str(), W_OK | X_OK) == 0) {
      folder = f;
      break;
    }
  if (folder.empty()) {
    out.note = "no writable lock folder; the port is held by flock alone";
    return out;
  }
  out.lockPath = folder + "/" + lockFileName(device);
  for (int attempt = 0; attempt < 2; ++attempt) {
    int err = 0;
    if (create(out.lockPath, &err)) {
      out.lock.reset(new PortLock(out.lockPath));
      return out;
    }
    if (err != EEXIST) {
      out.note = "cannot write " + out.lockPath + ": " + std::strerror(err) + "; the port is held by flock alone";
      return out;
    }
    const pid_t holder = readHolder(out.lockPath);
    if (alive(holder)) {
      out.busy = true;
      out.holder = holder;
      return out;
    }
    // Stale: its process is gone (or the file names none).
    out.note = "stale lock file " + out.lockPath + " (process " + std::to_string(holder) + " is gone) taken over";
    ::unlink(out.lockPath.c_str());
  }
  out.note = "cannot take over " + out.lockPath + "; the port is held by flock alone";
  return out;
}

pid_t flockHolder(const std::string& device) {
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0) return 0;
  std::ifstream in("/proc/locks");
  std::string line;
  // "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string id, kind, mode, access, where;
    long pid = 0;
    if (!(f >> id >> kind)) continue;
    if (kind == "->") f >> kind;  // a waiting lock
    if (kind != "FLOCK" || !(f >> mode >> access >> pid >> where)) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (inode == st.st_ino && major == ::major(st.st_dev) && minor == ::minor(st.st_dev) && pid > 0)
      return static_cast<pid_t>(pid);
  }
  return 0;
}

}  // namespace smsmodem
