// The serial lock file that serial tools share (the FHS convention used by
// minicom, picocom, ppp, lockdev): "LCK..ttyUSB0" in /run/lock or
// /var/lock, holding the owner's process id as ten ASCII digits and a line
// end. A program that finds a lock file whose process still lives leaves
// the port alone; a lock file whose process is gone (stale) is taken over.
// Where no lock folder is writable the port goes without a lock file (the
// flock on the device still keeps two programs apart).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace smsmodem {

// The lock file's name for a device path: "/dev/ttyUSB0" -> "LCK..ttyUSB0",
// "/dev/pts/5" -> "LCK..pts_5". Symbolic links (/dev/serial/by-id/...) are
// resolved first, so every name of one device shares one lock.
std::string lockFileName(const std::string& device);

class PortLock {
 public:
  ~PortLock();  // removes the lock file
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;

  const std::string& path() const { return path_; }

  struct Result {
    std::unique_ptr<PortLock> lock;  // null when busy or when no folder was writable
    bool busy = false;               // another living process holds the port
    pid_t holder = 0;                // its process id, when busy
    std::string lockPath;            // the lock file looked at ("" when none)
    std::string note;                // worth logging: a stale lock taken over, no writable folder
  };

  // Takes the lock of `device` in the first writable folder of `folders`
  // (default /run/lock, then /var/lock).
  static Result acquire(const std::string& device, const std::vector<std::string>& folders = {});

 private:
  explicit PortLock(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// The process holding an flock on `device`, as /proc/locks tells it; 0 when
// none is found.
pid_t flockHolder(const std::string& device);

}  // namespace smsmodem
