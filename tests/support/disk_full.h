// A full disk for the length of a scope: no file of this process may grow
// (RLIMIT_FSIZE 0, SIGXFSZ ignored, so a write fails with EFBIG instead of
// ending the process). Writes that fit in a file's present size still
// succeed, so files that must be opened or created are opened first.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class DiskFull {
 public:
  DiskFull() {
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = old_;
    none.rlim_cur = 0;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  }
  ~DiskFull() {
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &old_), 0);
    std::signal(SIGXFSZ, oldSignal_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

}  // namespace testsupport
