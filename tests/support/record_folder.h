// A fresh working folder with "data/" for each test (fixed record-file names
// are relative to the working directory), every access object of this
// thread reporting to the test's own error object with short lock waits,
// and every use the test left open closed afterwards. `Display` records
// what the record layer asked to show; each suite brings the one it reads.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ledra/access.h"
#include "ledra/errors.h"
#include "ledra/module.h"
#include "support/temp_dir.h"

namespace testsupport {

template <typename Display>
class RecordFolder : public ::testing::Test {
 protected:
  explicit RecordFolder(const std::string& prefix) : tmp_(prefix) {}

  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(tmp_.path());
    ASSERT_EQ(mkdir("data", 0700), 0);
    errors_.setDisplay(&display_);
    for (int i = 0; i < ledra::kFileCount; ++i) {
      ledra::FileManager& a = ledra::access(static_cast<ledra::FileId>(i));
      a.setErrors(&errors_);
      a.setUp();
      a.setLockRecover(1);  // keep lock waits short in tests
    }
  }
  void TearDown() override {
    for (int i = 0; i < ledra::kFileCount; ++i) {
      ledra::FileManager& a = ledra::access(static_cast<ledra::FileId>(i));
      while (a.opened() > 0) (void)a.close();
      a.setErrors(nullptr);
    }
    std::filesystem::current_path(old_);
  }

  TempDir tmp_;
  std::filesystem::path old_;
  Display display_;
  ledra::ErrorClass errors_;
};

}  // namespace testsupport
