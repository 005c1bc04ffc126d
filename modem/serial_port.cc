/*
 * Opens and drives a POSIX serial line. openSerial validates the LineSettings and takes the serial
 * lock file, except for pts devices when no lock folders are given. It then opens the device
 * non-blocking, takes an exclusive flock, sets TIOCEXCL and configures raw framing without flow
 * control. The resulting SerialPort owns both the descriptor and the PortLock, reads and writes
 * with poll-based timeouts, and releases everything in close. Busy errors name the holding process
 * when the lock file or /proc/locks gives one.
 */
#include "serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "port_lock.h"

namespace smsmodem {
namespace {

// Returns 0 for any rate not listed, which validate treats as unsupported, so a rate added here is
// accepted from then on.
speed_t speedFor(int baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return 0;
  }
}

class SerialPort final : public Port {
 public:
  // Takes ownership of fd and of the lock, which is null when no lock file was taken.
  SerialPort(int fd, std::unique_ptr<PortLock> lock) : fd_(fd), lock_(std::move(lock)) {}
  ~SerialPort() override { close(); }

  bool isOpen() const override { return fd_ >= 0; }
  int handle() const override { return fd_; }

  // Partial writes advance r.bytes, so a Timeout result still tells how much went out. On EAGAIN
  // it waits for writability with poll for the time left.
  IoResult write(std::string_view bytes, int timeoutMs) override {
    IoResult r;
    if (fd_ < 0) return closed("port is closed");
    // The deadline is fixed once, so every retry shares one budget; a timeoutMs of 0 gives up at
    // the first EAGAIN.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (r.bytes < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + r.bytes, bytes.size() - r.bytes);
      if (n > 0) {
        r.bytes += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) return closed(std::strerror(errno));
      const int left = remaining(deadline);
      if (left <= 0) {
        r.kind = IoResult::Timeout;
        return r;
      }
      pollfd p{fd_, POLLOUT, 0};
      const int pr = ::poll(&p, 1, left);
      // A poll error or a zero result loops back, and the next write or the deadline check
      // decides. A hang-up closes the port only when POLLOUT is absent too.
      if (pr > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p.revents & POLLOUT))
        return closed("device hung up");
    }
    return r;
  }

  // Waits once for input, treating a negative timeout as no wait, then reads at most size bytes,
  // possibly fewer. A poll interrupted by EINTR restarts with the full timeout.
  IoResult read(char* buffer, std::size_t size, int timeoutMs) override {
    IoResult r;
    if (fd_ < 0) return closed("port is closed");
    pollfd p{fd_, POLLIN, 0};
    int pr;
    do {
      pr = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (pr < 0 && errno == EINTR);
    if (pr < 0) return closed(std::strerror(errno));
    if (pr == 0) {
      r.kind = IoResult::Timeout;
      return r;
    }
    if (p.revents & POLLIN) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n > 0) {
        r.bytes = static_cast<std::size_t>(n);
        return r;
      }
      // EAGAIN or EINTR after POLLIN is reported as Timeout, so the caller simply reads again.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        r.kind = IoResult::Timeout;
        return r;
      }
      // A read of zero bytes after POLLIN is taken as a hang-up.
      return closed(n == 0 ? "device hung up" : std::strerror(errno));
    }
    // POLLHUP on a pseudo-terminal whose master closed, POLLERR on a USB
    // device that was unplugged.
    return closed("device hung up");
  }

  // The flock and exclusive mode are released while the descriptor is still valid. lock_.reset
  // also runs when fd_ is already -1, so a second close is harmless; the destructor relies on
  // this.
  void close() override {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::ioctl(fd_, TIOCNXCL);
      ::close(fd_);
      fd_ = -1;
    }
    lock_.reset();  // the lock file goes with the line
  }

 private:
  // Returns the milliseconds left, negative once the deadline has passed; callers treat anything
  // up to 0 as expired.
  static int remaining(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(left.count());
  }
  static IoResult closed(std::string reason) {
    IoResult r;
    r.kind = IoResult::Closed;
    r.reason = std::move(reason);
    return r;
  }

  int fd_;
  std::unique_ptr<PortLock> lock_;
};

// "port busy: another program (process 1234) holds it"
std::string busyText(pid_t holder) {
  // A holder of 0 (unknown) drops the process part: "port busy: another program holds it".
  return "port busy: another program" + (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
         " holds it";
}

}  // namespace

// Checks baud, parity, data bits and stop bits in that order and returns the first failure.
ModemError validate(const LineSettings& s) {
  if (speedFor(s.baud) == 0)
    return ModemError::make(kBadArgument, "unsupported baud rate " + std::to_string(s.baud));
  // strchr also matches the terminating NUL, so '\0' must be refused separately. Parity is
  // case-sensitive, so 'n' is refused.
  if (std::strchr("NOEMS", s.parity) == nullptr || s.parity == '\0')
    return ModemError::make(kBadArgument,
                            std::string("unknown parity \"") + s.parity +
                                "\" (use N, O, E, M or S)");
  if (s.dataBits < 5 || s.dataBits > 8)
    return ModemError::make(kBadArgument,
                            "data bits must be 5 to 8, not " + std::to_string(s.dataBits));
  // Stop bits compare as exact strings, so "2.0" or " 1" is refused.
  if (s.stopBits != "1" && s.stopBits != "1.5" && s.stopBits != "2")
    return ModemError::make(kBadArgument,
                            "stop bits must be 1, 1.5 or 2, not \"" + s.stopBits + "\"");
  return ModemError::none();
}

OpenResult openSerial(const std::string& device, const LineSettings& s,
                      const std::vector<std::string>& lockFolders) {
  OpenResult out;
  out.error = validate(s);
  if (!out.error.ok()) return out;

  // The serial lock file first: a program that honours it (minicom, ppp,
  // another Tirva) holds the port even before it opens the line.
  // Pseudo-terminals (the virtual phone) are no shared serial devices and
  // their numbers come back at once for other terminals: they go without a
  // lock file unless the caller names its own lock folders.
  PortLock::Result locked;
  // A pts device skips the lock file only when it resolves to an LCK..pts_ name; locked then stays
  // default, meaning not busy, no lock and no note.
  if (!lockFolders.empty() || lockFileName(device).rfind("LCK..pts_", 0) != 0)
    locked = PortLock::acquire(device, lockFolders);
  if (locked.busy) {
    out.error = ModemError::make(kPortOpenFailed, "cannot open " + device + ": " + busyText(locked.holder) +
                                                      " (lock file " + locked.lockPath + ")");
    return out;
  }
  // Carries a stale-lock takeover or a missing lock folder; the stop-bit note is appended after it
  // with "; ".
  out.note = locked.note;

  // O_NONBLOCK makes reads and writes return EAGAIN instead of blocking, which read and write
  // handle with poll. O_NOCTTY keeps the line from becoming the controlling terminal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    std::string why = "cannot open " + device + ": " + std::strerror(err);
    if (err == EBUSY) why += " (" + busyText(flockHolder(device)) + ")";
    out.error = ModemError::make(kPortOpenFailed, why);
    return out;
  }
  // From here the SerialPort owns fd, so every later error return closes it and removes the lock
  // file when port is destroyed.
  auto port = std::make_unique<SerialPort>(fd, std::move(locked.lock));
  // LOCK_NB fails at once instead of waiting when another descriptor holds the flock.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const pid_t holder = flockHolder(device);
    port->close();
    out.error = ModemError::make(kPortOpenFailed, "cannot open " + device + ": " + busyText(holder) +
                                                      (holder > 0 ? "" : " (e.g. ModemManager)"));
    return out;
  }
  // TIOCEXCL keeps other programs from opening the line while we hold it;
  // pseudo-terminals and some drivers refuse it, which is harmless.
  (void)::ioctl(fd, TIOCEXCL);

  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    out.error = ModemError::make(kPortOpenFailed, "cannot open " + device + ": " +
                                                      std::strerror(errno) +
                                                      " (not a serial device?)");
    return out;
  }
  ::cfmakeraw(&tio);
  // cfmakeraw clears CSIZE and PARENB, but PARODD, CSTOPB, hardware flow control and mark/space
  // parity are cleared here too, so settings left on the device do not carry over.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CMSPAR);
  tio.c_cflag |= CLOCAL | CREAD;
  switch (s.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    // The default yields CS8, which covers 8 because validate allows only 5 to 8.
    default: tio.c_cflag |= CS8; break;
  }
  switch (s.parity) {
    case 'O': tio.c_cflag |= PARENB | PARODD; break;
    case 'E': tio.c_cflag |= PARENB; break;
    // Mark parity is CMSPAR with PARODD, space parity is CMSPAR without it, and 'N' leaves parity
    // off.
    case 'M': tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  // termios offers only one or two stop bits, so both "1.5" and "2" set CSTOPB.
  if (s.stopBits != "1") tio.c_cflag |= CSTOPB;
  if (s.stopBits == "1.5")
    out.note += std::string(out.note.empty() ? "" : "; ") + "stop bits 1.5 are not available on this line; sent as 2";
  // Software flow control is off so that XON and XOFF bytes pass through as data.
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // Setting both to 0 makes read return at once with whatever is there; the waiting happens in
  // poll.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  const speed_t speed = speedFor(s.baud);
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    out.error = ModemError::make(kPortOpenFailed,
                                 "cannot set line settings on " + device + ": " +
                                     std::strerror(errno));
    return out;
  }
  ::tcflush(fd, TCIOFLUSH);
  out.port = std::move(port);
  return out;
}

}  // namespace smsmodem
