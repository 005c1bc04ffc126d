// A main window over a program folder of its own, connected through the
// real component to a virtual phone on "COM1", for the tests of the inbox
// synchronisation and the folder commands. The phone is started by the test
// (with the fault switches it needs) before openWindow().
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <functional>
#include <map>

#include "app_test_support.h"
#include "fenum/config.h"
#include "framework/record_list_view.h"
#include "ledra/dates.h"
#include "ledra/errors.h"
#include "ledra/globals.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "ledra/store.h"
#include "modem/phonesim_process.h"
#include "support/env_var.h"
#include "support/gui.h"
#include "support/temp_dir.h"
#include "window_utama.h"

namespace apptest {

// Runs `hook` before each call it passes on to `inner`; a call text found
// in `canned` is answered from there instead (a phone refusing one step).
class HookedObject : public automation::Object {
 public:
  HookedObject(std::unique_ptr<automation::Object> inner, std::function<void(std::string_view)>* hook,
               const std::map<std::string, std::string>* canned)
      : inner_(std::move(inner)), hook_(hook), canned_(canned) {}
  std::string call(std::string_view text) override {
    if (*hook_) (*hook_)(text);
    if (auto it = canned_->find(std::string(text)); it != canned_->end()) return it->second;
    return inner_->call(text);
  }

 private:
  std::unique_ptr<automation::Object> inner_;
  std::function<void(std::string_view)>* hook_;
  const std::map<std::string, std::string>* canned_;
};

class InboxWindow : public ProgramFolderTest {
 protected:
  InboxWindow() : ProgramFolderTest("tirva-inbox") {}
  void SetUp() override {
    ProgramFolderTest::SetUp();
    for (const char* name : {"XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) setVariable(name, home_ / "tmp");
    ledra::globalErrors().setDisplay(&reports_);
    phone_ = std::make_unique<testing_modem::PhoneSim>(testFolderName("inbox-"));
    writePortTable("Tirva.INI", phone_->link());
    ASSERT_TRUE(ledra::createRecordFile(ledra::FileId::CONFIG, "config.dat").ok());
    setting("COMPORT", "COM1");
    setting("BAUDRATE", "115200");
    setting("DATABITS", "8");
    setting("PARITY", "N");
    setting("STOPBITS", "1");
    setting("SIMPIN", "");
    setting("HPSSMSINBX", "T");
    setting("WARNEMPTY", "T");
  }
  void TearDown() override {
    window_.reset();
    phone_.reset();
    ledra::globalErrors().setDisplay(nullptr);
    ProgramFolderTest::TearDown();
  }

  static void setting(const char* key, const char* value) { EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(value, key).ok()); }

  // The window, opened and connected; every call to the component recorded
  // in calls_, and onCall_ (when set) run before each.
  tirva::WindowUtama& openWindow() {
    tirva::WindowOptions o;
    o.componentFactory = [this] {
      return std::make_unique<RecordingObject>(
          std::make_unique<HookedObject>(automation::create("SMS_Project.SMS"), &onCall_, &canned_), &calls_);
    };
    o.idleSeconds = [] { return 100; };
    o.pause = [](int) {};
    o.openImmediately = false;
    window_ = std::make_unique<tirva::WindowUtama>(std::move(o));
    window_->show();
    window_->afterOpen();
    return *window_;
  }

  // `count` of the calls recorded so far that equal `text`.
  int called(const std::string& text) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), text));
  }

  // Adds a message of 1 May 2024 to a folder file: ID, number, text.
  static void addMessage(ledra::FileId id, long no, const std::string& number, const std::string& text) {
    apptest::addMessage(id, no, 2024, 5, 1, number, text);
  }

  // A column of every record of a file in storage order.
  static std::vector<std::string> column(ledra::FileId id, const std::string& field) {
    std::vector<std::string> out;
    ledra::FileManager& f = ledra::access(id);
    EXPECT_EQ(f.open(), 0);
    if (f.positionStart().ok())
      while (f.next().ok()) out.push_back(f.buffer().text(field));
    (void)f.close();
    return out;
  }

  // The program log as written so far.
  static std::string programLog() { return testsupport::readFile(ledra::glo::LOG_PROGRAM.value()); }

  // Picks "SIM", "Handphone" or "Keduanya" in the memory choice.
  void chooseMemory(const char* shown) {
    window_->findChild<QComboBox*>("STR_MEMORY_SMS")->setCurrentText(QString::fromUtf8(shown));
  }

  // Highlights row `row` of a folder's list.
  void select(tirva::Tab tab, int row) { window_->list(tab)->selectRow(row); }

  RecordingDisplay reports_;
  std::unique_ptr<testing_modem::PhoneSim> phone_;
  std::vector<std::string> calls_;
  std::function<void(std::string_view)> onCall_;
  std::map<std::string, std::string> canned_;  // call text -> the answer given instead of the phone's
  std::unique_ptr<tirva::WindowUtama> window_;
};

}  // namespace apptest
