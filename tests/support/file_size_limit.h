// A disk that fills up, for one scope: every file of the process can grow
// to `bytes` at most (RLIMIT_FSIZE), and a write past it fails with EFBIG
// instead of ending the process with SIGXFSZ. The limit and the signal's
// handling are put back when the scope ends. Writes that fit in a file's
// present size still succeed, so files that must be opened or created are
// opened first.
//
//   { testsupport::FileSizeLimit full(4096); ... a write fails ... }
//   { testsupport::DiskFull full; ... no file may grow ... }
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_), 0);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  sighandler_t previousSignal_;
};

// A full disk: no file of the process may grow.
class DiskFull : public FileSizeLimit {
 public:
  DiskFull() : FileSizeLimit(0) {}
};

}  // namespace testsupport
