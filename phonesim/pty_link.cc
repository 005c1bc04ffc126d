/*
 * Creates a pseudo-terminal pair, sets its slave side to raw mode at 115200 baud, makes the master
 * non-blocking and points a symbolic link at the slave's device name. open keeps the master
 * descriptor, the link path and the slave name. close uses the stored slave name to remove the
 * link only if it still points here, then closes the master. Every failure in open reports through
 * fail, which appends the current errno text.
 */
#include "pty_link.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace phonesim {
namespace {

bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool PtyLink::open(const std::string& linkPath, std::string* error) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return fail(error, "posix_openpt");
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) return fail(error, "unlockpt");
  char name[PATH_MAX];
  if (ptsname_r(master_, name, sizeof name) != 0) return fail(error, "ptsname");
  slaveName_ = name;
  const int slave = ::open(name, O_RDWR | O_NOCTTY);
  if (slave < 0) return fail(error, "open " + slaveName_);
  // Raw on the slave side: no echo, no line editing, no CR/LF mapping; the
  // phone does its own echo as a modem does.
  termios tio{};
  const bool configured = tcgetattr(slave, &tio) == 0 && (cfmakeraw(&tio), cfsetspeed(&tio, B115200) == 0) &&
                          tcsetattr(slave, TCSANOW, &tio) == 0;
  ::close(slave);
  if (!configured) return fail(error, "tcsetattr");
  const int flags = fcntl(master_, F_GETFL);
  if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) return fail(error, "fcntl");

  struct stat st{};
  if (lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      // lstat found a file that is not a link, so errno is set by hand to give fail a meaningful
      // message.
      errno = EEXIST;
      return fail(error, linkPath + " exists and is not a symbolic link");
    }
    if (unlink(linkPath.c_str()) != 0) return fail(error, "unlink " + linkPath);
  }
  if (symlink(slaveName_.c_str(), linkPath.c_str()) != 0) return fail(error, "symlink " + linkPath);
  link_ = linkPath;
  return true;
}

void PtyLink::close() {
  if (!link_.empty()) {
    char target[PATH_MAX];
    // One byte is held back and nothing terminates the buffer; the length n marks where the target
    // ends.
    const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == slaveName_) unlink(link_.c_str());
    link_.clear();
  }
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace phonesim
