// Shared by the sending tests: a program folder with its record files and
// settings as the working directory, a WindowUi that records what the
// routine shows, the modem component connected to the virtual phone, what
// the phone received (sent.txt, decoded and reassembled), and the records
// of a folder file.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "fenum/config.h"
#include "framework/record_list_view.h"
#include "framework/sound.h"
#include "ledra/activity.h"
#include "ledra/errors.h"
#include "ledra/globals.h"
#include "ledra/module.h"
#include "ledra/store.h"
#include "modem/automation.h"
#include "modem/phonesim_process.h"
#include "pdu_codec.h"
#include "support/gui.h"
#include "support/temp_dir.h"
#include "outgoing_message.h"
#include "window_ui.h"

namespace sendtest {

// What a routine showed and asked of its window.
class RecordingUi : public tirva::SilentWindowUi {
 public:
  int message(const std::string& text, framework::Icon, const std::string&, int defaultButton) override {
    messages.push_back(text);
    return defaultButton;
  }
  void setStatusText(const std::string& text) override {
    if (!text.empty()) {
      statuses.push_back(text);
      activities.push_back(ledra::glo::AKTIFITAS);
    }
  }
  void setProgress(int done, int total) override { progress.emplace_back(done, total); }
  bool stopRequested() override { return stopWhen && stopWhen(); }
  void writeLog(const std::string& line) override { log.push_back(line); }
  void folderChanged(ledra::FileId file) override { changed.push_back(file); }
  void pause(int ms) override {
    pauses.push_back(ms);
    if (realPauses) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

  std::vector<std::string> messages, statuses, log;
  std::vector<int> activities, pauses;
  std::vector<std::pair<int, int>> progress;
  std::vector<ledra::FileId> changed;
  std::function<bool()> stopWhen;
  bool realPauses = false;  // pause() really waits
};

// The component on the virtual phone's link, connected; nullptr when the
// connection failed (the test fails).
inline std::unique_ptr<automation::Object> connectedComponent(const std::string& link) {
  auto object = automation::create("SMS_Project.SMS");
  if (!object) {
    ADD_FAILURE() << "no component";
    return nullptr;
  }
  object->call("Modem_Connection(\"" + link + "\",115200, \"N\", 8, \"1\")");
  object->call("Set_DisableCheckPIN(1)");
  if (object->call("Connect()") != "1") {
    ADD_FAILURE() << "Connect() failed: " << object->call("getErrorDescription()");
    return nullptr;
  }
  return object;
}

struct Received {
  std::string number;
  std::string text;
  int messageClass = -1;
};

// The messages in the phone's sent.txt, concatenated parts joined, in the
// order their first parts arrived.
inline std::vector<Received> received(const testing_modem::PhoneSim& phone) {
  std::vector<Received> out;
  std::map<int, std::size_t> open;  // concat reference -> index in out
  for (const std::string& line : phone.fileLines("sent.txt")) {
    std::string why;
    const std::optional<pdu::Submit> s = pdu::decodeSubmit(line, &why);
    if (!s) {
      ADD_FAILURE() << "sent.txt holds a PDU that does not decode: " << why;
      continue;
    }
    if (s->ud.concat && s->ud.concat->sequence > 1) {
      auto it = open.find(s->ud.concat->reference);
      if (it == open.end()) {
        ADD_FAILURE() << "a later part without its first";
        continue;
      }
      out[it->second].text += s->ud.text;
      continue;
    }
    if (s->ud.concat) open[s->ud.concat->reference] = out.size();
    out.push_back({s->destination.text, s->ud.text, s->messageClass});
  }
  return out;
}

// Number and text of every record of a folder file (prefix SITEM, OUTB,
// DRF), in storage order.
struct Filed {
  long id;
  std::string number;
  std::string text;
  bool operator==(const Filed&) const = default;
};
inline std::vector<Filed> records(ledra::FileId id) {
  ledra::FileManager& f = ledra::access(id);
  EXPECT_EQ(f.open(), 0);
  std::vector<Filed> out;
  const std::string p = ledra::declaration(id).prefix;
  if (f.positionStart().ok())
    while (f.next().ok())
      out.push_back({static_cast<long>(f.buffer().number(p + ":ID")), f.buffer().text(p + ":NO_HANDPHONE"),
                     f.buffer().text(p + ":TEXT")});
  (void)f.close();
  return out;
}

// A program folder as the working directory: data/, config.dat with the
// sound switches.
class ProgramFolder {
 public:
  explicit ProgramFolder(const char* soundOk = "Y", const char* soundFailed = "Y") {
    static bool started = false;
    if (!started) ledra::init(nullptr, nullptr);
    started = true;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(home_.path());
    std::filesystem::create_directories("data");
    EXPECT_TRUE(ledra::createRecordFile(ledra::FileId::CONFIG, "config.dat").ok());
    EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(soundOk, "WAVSMSOK").ok());
    EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(soundFailed, "WAVSMSGL").ok());
    framework::setSoundHandler([this](const QString& path) { sounds.push_back(path.toStdString()); });
  }
  ~ProgramFolder() {
    framework::setSoundHandler({});
    std::filesystem::current_path(old_);
  }
  std::filesystem::path path() const { return home_.path(); }
  std::vector<std::string> sounds;

 private:
  testsupport::TempDir home_{"tirva-send"};
  std::filesystem::path old_;
};

// The settings a main-window test runs with: COM1 on `link` (Tirva.INI),
// the line settings of the virtual phone, no folder emptied at exit, no
// lock; then `more` ({key, value}).
inline void windowSettings(const std::string& link,
                           const std::vector<std::pair<const char*, const char*>>& more = {}) {
  apptest::writePortTable("Tirva.INI", link);
  std::vector<std::pair<const char*, const char*>> all = {
      {"COMPORT", "COM1"}, {"BAUDRATE", "115200"}, {"DATABITS", "8"}, {"PARITY", "N"},
      {"STOPBITS", "1"}, {"EMPTYINBOX", "T"}, {"EMPTYSENT", "T"}, {"EMPTYDRAFT", "T"},
      {"EMPTYTRASH", "T"}, {"WARNEMPTY", "T"}, {"ESCMIN", "T"}};
  all.insert(all.end(), more.begin(), more.end());
  for (auto [key, value] : all) EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(value, key).ok());
  ledra::glo::PROTEKSIPASSWORD = "T";
}

// Presses a window key once `w` is the active window again (a dialog that
// just closed hands the activation back asynchronously, and window keys
// reach only the active window).
inline void pressWhenActive(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  w->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
  QWidget* target = w->focusWidget() ? w->focusWidget() : w;
  QTest::keyClick(target, key, mods);
}

// Picks row `row` of the picker (CARI_KONTAK, CARI_GRUP) that opens next.
inline void pickRowWhenShown(int row) {
  testsupport::runWhenModal([row](QWidget* picker) {
    auto* list = picker->findChild<framework::RecordListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->selectRow(row));
    testsupport::clickButton(picker, "&Pilih");
  });
}

// Appends a recipient to `message`.
inline void addRecipient(tirva::OutgoingMessage& message, const std::string& number, const std::string& name = "",
                         const std::string& address = "", const std::string& group = "") {
  tirva::Recipient e;
  e.NO_HANDPHONE = number;
  e.KONTAK = name;
  e.ALAMAT = address;
  e.NAMA_GRUP = group;
  message.recipients.push_back(e);
}

}  // namespace sendtest
