// Shared by the framework tests: a fresh working folder with "data/" per
// test (record-file names are relative to the working directory), the
// QApplication, an error display that records instead of showing, and
// record files filled with real-looking messages and contacts.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ledra/access.h"
#include "ledra/dates.h"
#include "ledra/errors.h"
#include "ledra/module.h"
#include "support/gui.h"
#include "support/record_folder.h"
#include "support/temp_dir.h"

namespace frameworktest {

class RecordingDisplay : public ledra::ErrorDisplay {
 public:
  int message(const std::string& text, const std::string&, ledra::Icon, const std::string&,
              int defaultButton) override {
    shown.push_back(text);
    return defaultButton;
  }
  void endProgram() override {}
  std::vector<std::string> shown;
};

class WorkFolder : public testsupport::RecordFolder<RecordingDisplay> {
 protected:
  WorkFolder() : RecordFolder("framework-test") {}
  void SetUp() override {
    testsupport::ensureApp();
    RecordFolder::SetUp();
  }

  // Adds one inbox message (the file must be open).
  static void addInbox(int id, int year, int month, int day, int h, int m, int s, const std::string& number,
                       const std::string& text, int td = 0) {
    ledra::FileManager& f = ledra::access(ledra::FileId::INBOX);
    ledra::RecordBuffer& b = f.buffer();
    b.blank();
    b.setNumber(ledra::INB::ID, id);
    b.setDate(ledra::INB::TANGGAL, ledra::dateNumber(year, month, day));
    b.setTime(ledra::INB::JAM, ledra::timeNumber(h, m, s));
    b.setText(ledra::INB::NO_HANDPHONE, number);
    b.setText(ledra::INB::SMSC, "+6281100000");
    b.setText(ledra::INB::TEXT, text);
    b.setNumber(ledra::INB::TD, td);
    ASSERT_TRUE(f.add().ok());
  }
  static void addContact(int no, const std::string& name, const std::string& number, const std::string& address = "",
                         int group = 0) {
    ledra::FileManager& f = ledra::access(ledra::FileId::CONTACT);
    ledra::RecordBuffer& b = f.buffer();
    b.blank();
    b.setNumber(ledra::CON::NO, no);
    b.setText(ledra::CON::NAMA, name);
    b.setText(ledra::CON::NO_HANDPHONE, number);
    b.setText(ledra::CON::ALAMAT, address);
    b.setNumber(ledra::CON::KODE_GRUP, group);
    ASSERT_TRUE(f.add().ok());
  }

};

}  // namespace frameworktest
