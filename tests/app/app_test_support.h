// Shared by the program's tests: a folder name per test, the data module
// started once with the program's settings object, a test fixture with a
// program folder of its own, the port table that sends "COM1" to the
// virtual phone, a component that records every call, and a record count.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ledra/access.h"
#include "ledra/dates.h"
#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "modem/automation.h"
#include "support/env_var.h"
#include "support/gui.h"
#include "support/temp_dir.h"

namespace apptest {

// `prefix` and the running test's name as one folder name (parameterised
// names hold "/", which becomes "_").
inline std::string testFolderName(const std::string& prefix = "") {
  std::string name = prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// The settings object of the program: "Tirva.INI" of the working directory,
// which each test makes its own program folder.
inline ledra::IniFile& programIni() {
  static ledra::IniFile ini("Tirva.INI");
  return ini;
}

// Starts the data module with programIni(), once for the test process.
inline void startDataModuleOnce() {
  static const bool started = (ledra::init(nullptr, &programIni()), true);
  (void)started;
}

// A test with a program folder of its own as the working directory: a
// temporary folder `home_` with data/ and tmp/, the application and the
// data module started. TearDown puts the working directory and the
// variables set through setVariable back. Fixtures that derive call
// these first in their own SetUp and last in their TearDown.
class ProgramFolderTest : public ::testing::Test {
 protected:
  explicit ProgramFolderTest(const std::string& folderPrefix) : home_(folderPrefix) {}

  void SetUp() override {
    testsupport::ensureApp();
    startDataModuleOnce();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(home_.path());
    std::filesystem::create_directories("data");
    std::filesystem::create_directories("tmp");
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    environment_.clear();  // the variables as they were
  }

  // Sets the environment variable `name` until TearDown.
  void setVariable(const char* name, const std::string& value) {
    environment_.push_back(std::make_unique<testsupport::EnvVar>(name, value));
  }

  testsupport::TempDir home_;

 private:
  std::filesystem::path previous_;
  std::vector<std::unique_ptr<testsupport::EnvVar>> environment_;
};

// Writes the settings file `ini` of a program folder with a port table that
// names the virtual phone's link "COM1", as a user's "COM1" names a real
// device.
inline void writePortTable(const std::string& ini, const std::string& phoneLink) {
  testsupport::writeFile(ini, "[Ports]\nCOM1=" + phoneLink + "\n");
}

// Passes calls on to an inner object (or answers them from a script) and
// records every call text in order. Without an inner object a call the
// script does not answer gets "0".
class RecordingObject : public automation::Object {
 public:
  RecordingObject(std::unique_ptr<automation::Object> inner, std::vector<std::string>* calls,
                  std::map<std::string, std::string> script = {})
      : inner_(std::move(inner)), calls_(calls), script_(std::move(script)) {}
  std::string call(std::string_view text) override {
    calls_->emplace_back(text);
    auto it = script_.find(std::string(text));
    if (it != script_.end()) return it->second;
    return inner_ ? inner_->call(text) : "0";
  }

 private:
  std::unique_ptr<automation::Object> inner_;
  std::vector<std::string>* calls_;
  std::map<std::string, std::string> script_;
};

// The record layer's reports, without ending the test process on a fatal one.
class RecordingDisplay : public ledra::ErrorDisplay {
 public:
  int message(const std::string& text, const std::string& title, ledra::Icon, const std::string&,
              int defaultButton) override {
    shown.push_back(title + ": " + text);
    return defaultButton;
  }
  void endProgram() override { ++ended; }
  std::vector<std::string> shown;
  int ended = 0;
};

// A message in a folder file at 10:30:05: ID, date (y, m, d), number, text, TD.
inline void addMessage(ledra::FileId id, long no, int y, int m, int d, const std::string& number, const std::string& text,
                       int td = 0) {
  ledra::FileManager& f = ledra::access(id);
  ASSERT_EQ(f.open(), 0);
  ledra::RecordBuffer& r = f.buffer();
  const std::string p = ledra::declaration(id).prefix;
  r.blank();
  r.setNumber(p + ":ID", no);
  r.setNumber(p + ":TANGGAL", ledra::dateNumber(y, m, d));
  r.setNumber(p + ":JAM", (10 * 3600 + 30 * 60 + 5) * 100 + 1);
  r.setText(p + ":NO_HANDPHONE", number);
  r.setText(p + ":TEXT", text);
  r.setNumber(p + ":TD", td);
  ASSERT_TRUE(f.add().ok());
  (void)f.close();
}

// The number of records in a file of the calling thread, opened and closed
// again; a file that cannot be opened or counted fails the test.
inline long recordCount(ledra::FileId id) {
  ledra::FileManager& f = ledra::access(id);
  EXPECT_EQ(f.open(), 0);
  long n = -1;
  EXPECT_TRUE(f.count(n).ok());
  (void)f.close();
  return n;
}

}  // namespace apptest
