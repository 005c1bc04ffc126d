// The configuration window "Konfigurasi" on a real "config.dat", driven as a
// person would: what it shows when it opens, the reactions, the three checks
// of "&Simpan", what is written and which globals change, and "&Keluar".
#include <gtest/gtest.h>

#include <QLabel>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTabWidget>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "fenum/config.h"
#include "fenum/lock_password.h"
#include "fenum/setting_binding.h"
#include "fenum/receive_settings.h"
#include "fenum/windows.h"
#include "framework/help.h"
#include "framework/sound.h"
#include "ledra/globals.h"
#include "ledra/store.h"
#include "records/record_test_support.h"
#include "support/file_size_limit.h"
#include "support/gui.h"

namespace {

using ledra::FileId;
using testsupport::Answers;
using testsupport::child;
namespace glo = ledra::glo;
namespace keys = fenum::settings;

// Each test starts from a fresh "config.dat" holding every setting at its first-run value, with no
// SIM PIN in use and sounds recorded in played_ instead of played.
class Konfigurasi : public ledra::testing::WorkFolder {
 protected:
  static void SetUpTestSuite() { testsupport::ensureApp(); }
  void SetUp() override {
    WorkFolder::SetUp();
    ASSERT_TRUE(ledra::createRecordFile(FileId::CONFIG, "config.dat").ok());
    // Writes each setting's firstRun value, so a test sees a first start unless it writes
    // otherwise.
    for (const fenum::Setting* s : fenum::kSettings) EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(s->firstRun, *s).ok());
    // The window shows the PIN in use from this global, not the stored one, so it starts empty.
    glo::SIM_PIN = "";
    previousSound_ = framework::setSoundHandler([this](const QString& path) { played_ << path; });
  }
  void TearDown() override {
    framework::setSoundHandler(previousSound_);
    testsupport::expectNoModalLeft();
    // The streamed message, and so front(), is evaluated only when the check fails, that is only
    // when the list is not empty.
    EXPECT_TRUE(display_.shown.empty()) << display_.shown.front().text;
    WorkFolder::TearDown();
  }

  // Every stored setting as key -> value.
  static std::map<std::string, std::string> stored() {
    std::map<std::string, std::string> all;
    for (const fenum::Setting* s : fenum::kSettings) all[std::string(s->key)] = fenum::GET_KONFIGURASI(*s);
    return all;
  }

  // Opens the window, runs `act` in it and returns when it has closed.
  static void withWindow(const std::function<void(QWidget*)>& act) {
    // Registered before KONFIGURASI opens its modal window; KONFIGURASI returns once act has
    // closed it.
    testsupport::runWhenModal(act);
    fenum::KONFIGURASI();
  }

  static QComboBox* list(QWidget* w, const char* name) { return child<QComboBox>(w, name); }
  static QCheckBox* box(QWidget* w, const char* name) { return child<QCheckBox>(w, name); }
  static QLineEdit* entry(QWidget* w, const char* name) { return child<QLineEdit>(w, name); }
  // Picks by item data, the value that is stored, not by the text shown: "O" is the item "Odd". A
  // value not in the list fails the test here.
  static void choose(QWidget* w, const char* name, const QString& value) {
    QComboBox* l = list(w, name);
    const int at = l->findData(value);
    ASSERT_GE(at, 0) << name << " " << value.toStdString();
    l->setCurrentIndex(at);
  }
  static QString tabText(QWidget* w) {
    auto* sheet = child<QTabWidget>(w, "SHEET");
    return sheet->tabText(sheet->currentIndex());
  }
  // Each message must come once, with caption "Tirva", the information icon and "&OK" as its
  // buttons.
  static void expectInformation(Answers& answers, const QString& text) {
    auto& e = answers.expect(text, 1);
    e.caption = "Tirva";
    e.icon = framework::Icon::Information;
    e.buttons = "&OK";
  }

  framework::SoundHandler previousSound_;
  QStringList played_;
};

TEST_F(Konfigurasi, OpensWithTheStoredSettingsAndTheTabsOfTheWindow) {
  // Stored as PWD below; the window must show neither it nor any part of it.
  const std::string hash = fenum::hashLockPassword("rahasia");
  const std::pair<const fenum::Setting*, const char*> values[] = {
      {&keys::COMPORT, "COM3"},     {&keys::BAUDRATE, "9600"},   {&keys::DATABITS, "7"},
      {&keys::PARITY, "E"},         {&keys::STOPBITS, "1.5"},    {&keys::PROTEKPWD, "Y"},
      {&keys::USECTRLL, "Y"},       {&keys::EMPTYSENT, "Y"},     {&keys::WARNEMPTY, "Y"},
      {&keys::WAVSMSGL, "T"},       {&keys::ENKRIPSISMS, "kunci"}, {&keys::ESCMIN, "Y"},
      {&keys::HPSSMSINBX, "Y"},     {&keys::SIMPIN, "0000"},
  };
  for (const auto& [setting, value] : values) EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(value, *setting).ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(hash, keys::PWD).ok());
  glo::SIM_PIN = "1234";  // the PIN shown is the one in use, not the stored one
  const auto before = stored();

  Answers answers;
  withWindow([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Konfigurasi");
    auto* sheet = child<QTabWidget>(w, "SHEET");
    QStringList tabs;
    for (int i = 0; i < sheet->count(); ++i) tabs << sheet->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Koneksi", "Proteksi", " Privasi", " Suara", " Enkripsi", " PIN", " Lain-lain", " Laporan",
                                 " Terima SMS"}));

    QComboBox* port = list(w, "PORT");
    // COM1 to COM100 in order, each item's data being the name that is stored.
    EXPECT_EQ(port->count(), 100);
    EXPECT_EQ(port->itemData(0).toString(), "COM1");
    EXPECT_EQ(port->itemData(99).toString(), "COM100");
    EXPECT_EQ(port->currentData().toString(), "COM3");
    EXPECT_EQ(list(w, "BAUDRATE")->currentText(), "9600");
    EXPECT_EQ(list(w, "BAUDRATE")->count(), 14);
    EXPECT_EQ(list(w, "DATABITS")->currentText(), "7");
    // The stored letter "E" is shown as "Even".
    EXPECT_EQ(list(w, "STR_PARITY")->currentText(), "Even");
    EXPECT_EQ(list(w, "STOPBITS")->currentText(), "1.5");

    EXPECT_TRUE(box(w, "CHKPROTEKSI")->isChecked());
    for (const char* name : {"PASSWORD", "KONFIRMASI_PASSWORD"}) {
      QLineEdit* e = entry(w, name);
      EXPECT_EQ(e->echoMode(), QLineEdit::Password) << name;
      EXPECT_EQ(e->maxLength(), 10);
      EXPECT_EQ(e->toolTip(), "Maksimal 10 karakter");
      EXPECT_TRUE(e->isEnabled());
      EXPECT_FALSE(e->text().isEmpty());  // a placeholder: a password is set
      // The placeholder is not taken from the stored hash.
      EXPECT_FALSE(QString::fromStdString(hash).contains(e->text()));
    }
    // Both fields hold the same placeholder, so saving without touching them passes the equality
    // check and keeps the stored hash, as the second window of
    // SimpanWritesEverySettingAndItsGlobal shows.
    EXPECT_EQ(entry(w, "PASSWORD")->text(), entry(w, "KONFIRMASI_PASSWORD")->text());
    EXPECT_TRUE(box(w, "USECTRLL")->isChecked());
    // EMPTYINBOX kept its first-run value, which leaves this box unchecked.
    EXPECT_FALSE(box(w, "EMPTY_INBOX")->isChecked());
    EXPECT_TRUE(box(w, "EMPTY_TERKIRIM")->isChecked());
    EXPECT_TRUE(box(w, "BERIKAN_KONFIRMASI_EMPTY")->isChecked());
    EXPECT_TRUE(box(w, "CHKNADASMSTERKIRIM")->isChecked());
    EXPECT_FALSE(box(w, "CHKNADASMSTIDAKTERKIRIM")->isChecked());
    EXPECT_EQ(entry(w, "KATA_KUNCI")->text(), "kunci");
    EXPECT_NE(entry(w, "KATA_KUNCI")->echoMode(), QLineEdit::Normal);
    // The stored SIMPIN "0000" checks the PIN radio button.
    EXPECT_TRUE(child<QRadioButton>(w, "OPT_CEK_PIN_YA")->isChecked());
    EXPECT_EQ(entry(w, "SIM_PIN")->text(), "1234");
    EXPECT_EQ(entry(w, "SIM_PIN")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(entry(w, "SIM_PIN")->isEnabled());
    EXPECT_TRUE(box(w, "ESCMINIMIZE")->isChecked());
    EXPECT_TRUE(box(w, "HAPUS_INBOX_HP_SINKRON")->isChecked());
    testsupport::clickButton(w, "&Keluar");
  });
  EXPECT_EQ(stored(), before);  // "&Keluar" writes nothing
  EXPECT_TRUE(played_.isEmpty());  // loading plays no sound
}

// At first run protection and the PIN check are off, so their fields start disabled, and each
// toggle enables or disables them again.
TEST_F(Konfigurasi, FieldsAreEnabledExactlyWhenTheirSettingIsOn) {
  Answers answers;
  withWindow([&](QWidget* w) {
    EXPECT_FALSE(entry(w, "PASSWORD")->isEnabled());
    EXPECT_FALSE(entry(w, "KONFIRMASI_PASSWORD")->isEnabled());
    EXPECT_TRUE(entry(w, "PASSWORD")->text().isEmpty());  // no password stored
    box(w, "CHKPROTEKSI")->click();
    EXPECT_TRUE(entry(w, "PASSWORD")->isEnabled());
    EXPECT_TRUE(entry(w, "KONFIRMASI_PASSWORD")->isEnabled());
    box(w, "CHKPROTEKSI")->click();
    EXPECT_FALSE(entry(w, "PASSWORD")->isEnabled());

    EXPECT_TRUE(child<QRadioButton>(w, "OPT_CEK_PIN_TIDAK")->isChecked());
    EXPECT_FALSE(entry(w, "SIM_PIN")->isEnabled());
    child<QRadioButton>(w, "OPT_CEK_PIN_YA")->click();
    EXPECT_TRUE(entry(w, "SIM_PIN")->isEnabled());
    child<QRadioButton>(w, "OPT_CEK_PIN_TIDAK")->click();
    EXPECT_FALSE(entry(w, "SIM_PIN")->isEnabled());
    testsupport::clickButton(w, "&Keluar");
  });
}

TEST_F(Konfigurasi, CheckingASoundPlaysItAndDeletingOnThePhoneIsExplained) {
  Answers answers;
  expectInformation(answers,
                    "Tirva akan menghapus semua SMS yang terdapat di inbox handphone setelah melakukan sinkronisasi.");
  withWindow([&](QWidget* w) {
    box(w, "CHKNADASMSTERKIRIM")->click();  // first run: on, so this unchecks
    box(w, "CHKNADASMSTIDAKTERKIRIM")->click();
    // Both sound boxes start checked, so these first two clicks uncheck them and unchecking plays
    // nothing; only the two clicks that check play a file, in click order.
    EXPECT_TRUE(played_.isEmpty());
    box(w, "CHKNADASMSTERKIRIM")->click();
    box(w, "CHKNADASMSTIDAKTERKIRIM")->click();
    EXPECT_EQ(played_, (QStringList{"suara/sms_ok.wav", "suara/sms_gagal.wav"}));
    box(w, "HAPUS_INBOX_HP_SINKRON")->click();  // checked: the notice
    box(w, "HAPUS_INBOX_HP_SINKRON")->click();  // unchecked: nothing
    testsupport::clickButton(w, "&Keluar");
  });
}

// Each refusal shows its message, keeps the window open on the right tab and
// writes nothing.
TEST_F(Konfigurasi, SimpanRefusesWhatItChecks) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> set;
    QString message;
    QString tab;  // the tab in front afterwards
  };
  // Each case opens a new window on the first-run settings and trips one check of "&Simpan".
  const Case cases[] = {
      {"blank password",
       [](QWidget* w) {
         // Three blanks count as an empty password.
         box(w, "CHKPROTEKSI")->click();
         testsupport::typeInto(w, "PASSWORD", "   ");
         testsupport::typeInto(w, "KONFIRMASI_PASSWORD", "   ");
       },
       "Password tidak boleh kosong.", "Koneksi"},
      {"confirmation blank",
       [](QWidget* w) {
         box(w, "CHKPROTEKSI")->click();
         // The confirmation stays empty: this gets the blank message, not the mismatch one, though
         // the password is filled.
         testsupport::typeInto(w, "PASSWORD", "abc");
       },
       "Password tidak boleh kosong.", "Koneksi"},
      {"different passwords",
       [](QWidget* w) {
         box(w, "CHKPROTEKSI")->click();
         testsupport::typeInto(w, "PASSWORD", "abc");
         testsupport::typeInto(w, "KONFIRMASI_PASSWORD", "abd");
       },
       "Password dan Konfirmasi Password tidak sama.", "Koneksi"},
      {"confirmation without anything to empty",
       [](QWidget* w) { box(w, "BERIKAN_KONFIRMASI_EMPTY")->click(); },
       "Anda memilih peringatan dialog konfirmasi untuk mengosongkan memory SMS pada saat keluar dari program.\n"
       "Setidaknya ada 1 memory SMS(inbox, terkirim, draft, sampah)\nyang anda pilih untuk dihapus.",
       " Privasi"},
      {"PIN chosen but empty",
       [](QWidget* w) { child<QRadioButton>(w, "OPT_CEK_PIN_YA")->click(); },
       "PIN untuk SIM harap diisi.", " PIN"},
  };
  // Taken once: no refused save may change any stored setting.
  const auto before = stored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answers answers;
    expectInformation(answers, c.message);
    withWindow([&](QWidget* w) {
      c.set(w);
      testsupport::clickButton(w, "&Simpan");
      // A refusal keeps the window open; "&Keluar" then closes it.
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(tabText(w), c.tab);
      testsupport::clickButton(w, "&Keluar");
    });
    EXPECT_EQ(stored(), before);
  }
}

TEST_F(Konfigurasi, SimpanWritesEverySettingAndItsGlobal) {
  // A [Ports] entry in "Tirva.INI" in the work folder maps COM7 to a device, which the port list
  // shows beside the name.
  std::ofstream("Tirva.INI") << "[Ports]\nCOM7=/dev/pts/77\n";
  Answers answers;
  withWindow([&](QWidget* w) {
    // Index 6 is COM7, since the list starts at COM1.
    EXPECT_EQ(list(w, "PORT")->itemText(6), "COM7  (/dev/pts/77)");
    choose(w, "PORT", "COM7");
    choose(w, "BAUDRATE", "19200");
    choose(w, "DATABITS", "7");
    choose(w, "STR_PARITY", "O");
    choose(w, "STOPBITS", "2");
    box(w, "CHKPROTEKSI")->click();
    testsupport::typeInto(w, "PASSWORD", "Baru123");
    testsupport::typeInto(w, "KONFIRMASI_PASSWORD", "Baru123");
    box(w, "USECTRLL")->click();
    // Each of these is toggled from its first-run value, as the expected map below shows.
    for (const char* name : {"EMPTY_INBOX", "EMPTY_TERKIRIM", "EMPTY_DRAFT", "EMPTY_SAMPAH",
                             "BERIKAN_KONFIRMASI_EMPTY", "CHKNADASMSTERKIRIM", "ESCMINIMIZE"})
      box(w, name)->click();
    testsupport::typeInto(w, "KATA_KUNCI", "kata kunci baru");
    child<QRadioButton>(w, "OPT_CEK_PIN_YA")->click();
    testsupport::typeInto(w, "SIM_PIN", "4321");
    // Extra modems, each shown with the device it reaches.
    testsupport::typeInto(w, "PORTTAMBAHAN", "COM7, COM2");
    // The label follows the typed list at once; COM2's device depends on the machine, so only the
    // start is checked.
    EXPECT_TRUE(child<QLabel>(w, "PERANGKAT_TAMBAHAN")->text().startsWith("COM7  (/dev/pts/77), COM2  ("))
        << child<QLabel>(w, "PERANGKAT_TAMBAHAN")->text().toStdString();
    testsupport::clickButton(w, "&Simpan");
  });
  const auto now = stored();
  // Compared as a whole, so a setting written that should not be, or one left out, fails. PWD is
  // taken from what was stored because its hash is checked on its own below.
  const std::map<std::string, std::string> expected = {
      {"COMPORT", "COM7"},   {"BAUDRATE", "19200"}, {"DATABITS", "7"},    {"STOPBITS", "2"},
      {"PARITY", "O"},       {"PROTEKPWD", "Y"},    {"USECTRLL", "Y"},    {"PWD", now.at("PWD")},
      {"EMPTYINBOX", "Y"},   {"EMPTYSENT", "Y"},    {"EMPTYDRAFT", "Y"},  {"EMPTYTRASH", "Y"},
      {"WARNEMPTY", "Y"},    {"WAVSMSOK", "T"},     {"WAVSMSGL", "Y"},    {"ENKRIPSISMS", "kata kunci baru"},
      {"ESCMIN", "Y"},       {"HPSSMSINBX", ""},    {"SIMPIN", "4321"},   {"LAPORANKIRIM", "T"},
      {"KODEPULSA", "*888#"},  // the code of "Cek Pulsa": not on this window, left as it was
      {"TERIMAOTOMATIS", "Y"}, {"INTERVALTERIMA", "30"}, {"KIRIMULANGOUTBOX", "0"}, {"NADATERIMA", "T"},
      {"ARSIPDBSMS", "T"},
      {"PORTTAMBAHAN", "COM7, COM2"},
  };
  EXPECT_EQ(now, expected);
  // The password only as the lock's hash, never in clear in the file.
  EXPECT_TRUE(fenum::isLockPasswordHash(now.at("PWD")));
  EXPECT_TRUE(fenum::lockPasswordMatches("Baru123", now.at("PWD")));
  // The raw file is searched too, so the clear password appears nowhere in it.
  std::ostringstream file;
  file << std::ifstream("config.dat", std::ios::binary).rdbuf();
  EXPECT_EQ(file.str().find("Baru123"), std::string::npos);

  // Every global at once.
  EXPECT_EQ(glo::MODEM_PORT, "COM7");
  // Numeric settings reach their globals as numbers: "19200" becomes 19200.
  EXPECT_EQ(glo::MODEM_BAUDRATE, 19200);
  EXPECT_EQ(glo::MODEM_DATABITS, 7);
  EXPECT_EQ(glo::MODEM_PARITY, "O");
  EXPECT_EQ(glo::MODEM_STOPBITS, "2");
  EXPECT_EQ(glo::PROTEKSIPASSWORD, "Y");
  EXPECT_EQ(glo::PASSWORD, now.at("PWD"));
  EXPECT_EQ(glo::USECTRLL, "Y");
  EXPECT_EQ(glo::EMPTY_INBOX, "Y");
  EXPECT_EQ(glo::EMPTY_TERKIRIM, "Y");
  EXPECT_EQ(glo::EMPTY_DRAFT, "Y");
  EXPECT_EQ(glo::EMPTY_TRASH, "Y");
  EXPECT_EQ(glo::WARNING_EMPTY, "Y");
  EXPECT_EQ(glo::WAV_SMS_TERKIRIM, "T");
  EXPECT_EQ(glo::WAV_SMS_GAGAL, "Y");
  EXPECT_EQ(glo::KODE_ENKRIPSI, "kata kunci baru");
  EXPECT_EQ(glo::ESCMINIMIZE, "Y");
  EXPECT_EQ(glo::HAPUS_INBOX_HP_SINKRON, "");
  EXPECT_EQ(glo::SIM_PIN, "4321");

  // Opening again shows what was saved; the untouched password stays the
  // same hash.
  withWindow([&](QWidget* w) {
    EXPECT_EQ(list(w, "PORT")->currentData().toString(), "COM7");
    EXPECT_EQ(list(w, "STR_PARITY")->currentText(), "Odd");
    EXPECT_EQ(entry(w, "SIM_PIN")->text(), "4321");
    EXPECT_TRUE(box(w, "EMPTY_SAMPAH")->isChecked());
    testsupport::clickButton(w, "&Simpan");
  });
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::PWD), now.at("PWD"));
  // The save set these globals; they are cleared so later tests run without a password or PIN.
  glo::PASSWORD = "";
  glo::SIM_PIN = "";
}

// Protection off stores "T" and an empty PWD; the PIN radio set to no stores an empty SIMPIN even
// with "2222" typed, and both globals follow.
TEST_F(Konfigurasi, WithoutProtectionThePasswordAndWithoutPinThePinAreSavedEmpty) {
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", keys::PROTEKPWD).ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(fenum::hashLockPassword("lama"), keys::PWD).ok());
  glo::SIM_PIN = "1111";
  Answers answers;
  withWindow([&](QWidget* w) {
    box(w, "CHKPROTEKSI")->click();  // off
    testsupport::typeInto(w, "SIM_PIN", "2222");
    child<QRadioButton>(w, "OPT_CEK_PIN_TIDAK")->click();
    testsupport::clickButton(w, "&Simpan");
  });
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::PROTEKPWD), "T");
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::PWD), "");
  EXPECT_EQ(glo::PASSWORD, "");
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::SIMPIN), "");
  EXPECT_EQ(glo::SIM_PIN, "");
}

// A password kept in clear by an old settings file is hashed when the
// window saves with the fields left alone.
TEST_F(Konfigurasi, AnOldClearPasswordLeftAloneIsStoredAsItsHash) {
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", keys::PROTEKPWD).ok());
  // A value not in hash form is stored as PWD, as an old file would hold it.
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("lama", keys::PWD).ok());
  Answers answers;
  withWindow([&](QWidget* w) {
    // The clear password is not shown in the field.
    EXPECT_NE(entry(w, "PASSWORD")->text(), "lama");
    testsupport::clickButton(w, "&Simpan");
  });
  const std::string pwd = fenum::GET_KONFIGURASI(keys::PWD);
  EXPECT_TRUE(fenum::isLockPasswordHash(pwd));
  EXPECT_TRUE(fenum::lockPasswordMatches("lama", pwd));
  glo::PASSWORD = "";
}

// A port outside the COM names and an unknown parity letter survive a save unchanged.
TEST_F(Konfigurasi, ValuesOutsideTheListsAreKept) {
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("/dev/ttyUSB3", keys::COMPORT).ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("X", keys::PARITY).ok());
  Answers answers;
  withWindow([&](QWidget* w) {
    EXPECT_EQ(list(w, "STR_PARITY")->currentIndex(), -1);  // an unknown letter: no choice
    testsupport::clickButton(w, "&Simpan");
  });
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::COMPORT), "/dev/ttyUSB3");
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::PARITY), "X");
}

// What a screen reader announces: every entry and list by its label, every
// check box, radio button, button and tab by its text.
TEST_F(Konfigurasi, EveryControlHasTheNameAScreenReaderAnnounces) {
  Answers answers;
  withWindow([&](QWidget* w) {
    const std::pair<const char*, const char*> named[] = {
        {"PORT", "Port :"},         {"BAUDRATE", "Baud Rate :"},          {"DATABITS", "Data Bits :"},
        {"STR_PARITY", "Parity :"}, {"STOPBITS", "Stop Bits :"},          {"PASSWORD", "Password :"},
        {"KONFIRMASI_PASSWORD", "Konfirmasi :"},                          {"KATA_KUNCI", "Kata kunci untuk Enkripsi SMS :"},
        {"SIM_PIN", "PIN :"},       {"OPT_CEK_PIN_YA", "SIM diproteksi dengan PIN"},
        {"SIMPAN", "Simpan"},       {"HAPUS_INBOX_HP_SINKRON", "Hapus SMS di inbox handphone ketika"},
        {"TERIMA_OTOMATIS", "Terima SMS otomatis"}, {"INTERVAL_TERIMA", "Interval (detik)"},
        {"KIRIM_ULANG_OUTBOX", "Kirim ulang Outbox (menit) :"}, {"NADA_TERIMA", "Mainkan nada jika ada SMS masuk"},
        {"PORTTAMBAHAN", "Modem tambahan :"},
    };
    for (const auto& [name, text] : named) {
      // The accessible interface of the named widget; every name must have one.
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child<QWidget>(w, name));
      ASSERT_NE(a, nullptr) << name;
      // Its own name, or (lists on Linux, whose name is the chosen entry) the
      // label it is labelled by.
      QStringList announced{a->text(QAccessible::Name).trimmed()};
      // Labels tied by relation are added, so a list announced by its label also passes.
      for (const auto& [other, relation] : a->relations(QAccessible::Label))
        announced << other->text(QAccessible::Name).trimmed();
      EXPECT_TRUE(announced.contains(text)) << name << ": " << announced.join(" | ").toStdString();
    }
    testsupport::clickButton(w, "&Keluar");
  });
}

// The tab "Terima SMS" by keyboard alone: it shows the stored settings (an
// older "config.dat" without them shows their first-run values), its
// interval follows the check box, and "&Simpan" stores what was typed.
TEST_F(Konfigurasi, ReceivingTabByKeyboard) {
  for (const fenum::Setting* s : {&keys::TERIMAOTOMATIS, &keys::INTERVALTERIMA, &keys::KIRIMULANGOUTBOX})
    ASSERT_TRUE(fenum::UPDATE_KONFIGURASI("", *s).ok());  // as if missing
  Answers answers;
  withWindow([&](QWidget* w) {
    auto* tabs = child<QTabWidget>(w, "SHEET")->findChild<QTabBar*>();
    tabs->setFocus();
    // Eight presses of Right from the first tab reach the ninth, " Terima SMS".
    for (int i = 0; i < 8; ++i) QTest::keyClick(tabs, Qt::Key_Right);
    EXPECT_EQ(tabText(w), " Terima SMS");
    auto* on = box(w, "TERIMA_OTOMATIS");
    auto* interval = child<QSpinBox>(w, "INTERVAL_TERIMA");
    auto* resend = child<QSpinBox>(w, "KIRIM_ULANG_OUTBOX");
    // The blanked settings show their first-run values: on, 30 seconds, resend 0.
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(interval->value(), 30);
    EXPECT_EQ(resend->value(), 0);
    EXPECT_FALSE(box(w, "NADA_TERIMA")->isChecked());

    on->setFocus();
    QTest::keyClick(on, Qt::Key_Space);
    // Space toggles the box; the interval is enabled only while receiving is on.
    EXPECT_FALSE(interval->isEnabled());
    QTest::keyClick(on, Qt::Key_Space);
    EXPECT_TRUE(interval->isEnabled());
    for (auto [entry, text] : {std::pair{interval, "45"}, std::pair{resend, "5"}}) {
      entry->setFocus();
      // Selecting all first makes the typed digits replace the value instead of being added to it.
      entry->selectAll();
      QTest::keyClicks(entry, text);
    }
    auto* sound = box(w, "NADA_TERIMA");
    sound->setFocus();
    QTest::keyClick(sound, Qt::Key_Space);
    // Checking the receive sound plays its file once.
    EXPECT_EQ(played_, QStringList{"suara/sms_masuk.wav"});
    resend->setFocus();
    QTest::keyClick(resend, Qt::Key_Return);  // Enter in a field saves
  });
  // Read back through the receive settings, which see exactly what the window stored.
  const fenum::ReceiveSettings s = fenum::loadReceiveSettings();
  EXPECT_TRUE(s.on);
  EXPECT_EQ(s.intervalSeconds, 45);
  EXPECT_EQ(s.resendMinutes, 5);
  EXPECT_TRUE(s.sound);
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::INTERVALTERIMA), "45");

  withWindow([&](QWidget* w) {
    auto* on = box(w, "TERIMA_OTOMATIS");
    on->setFocus();
    QTest::keyClick(on, Qt::Key_Space);
    // Unchecking and saving stores "T" and turns receiving off.
    testsupport::clickButton(w, "&Simpan");
  });
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::TERIMAOTOMATIS), "T");
  EXPECT_FALSE(fenum::loadReceiveSettings().on);
}

TEST_F(Konfigurasi, F1OpensItsHelpPage) {
  QStringList topics;
  // The help handler records the topic instead of opening a page; the previous one is put back
  // afterwards.
  const auto previous = framework::setHelpHandler([&](const QString& topic) { topics << topic; });
  Answers answers;
  withWindow([&](QWidget* w) {
    testsupport::pressKey(w, Qt::Key_F1);
    testsupport::clickButton(w, "&Keluar");
  });
  framework::setHelpHandler(previous);
  EXPECT_EQ(topics, QStringList{"Konfigurasi.htm"});
}

// The port list beside each name: the [Ports] entry, else the n-th serial
// device; nothing when neither gives one.
TEST(PortChoices, NameTheDeviceEachPortReaches) {
  // A temporary folder with three device files stands in the place of the device folder; the INI
  // also has a COM3 entry in another section, which must not count.
  testsupport::TempDir dev{"fenum-dev"};
  for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0"}) std::ofstream(dev.path() / name);
  const std::string ini = (dev.path() / "Tirva.INI").string();
  // Blanks around "=" in "COM2 = ..." are trimmed from name and device.
  std::ofstream(ini) << "[Other]\nCOM3=/dev/nowhere\n[Ports]\nCOM2 = /dev/serial/by-id/usb-modem\nCOM50=/dev/pts/4\n";
  const auto choices = fenum::portChoices(ini, dev.string());
  // Always 100 choices, COM1 to COM100, whether a device exists or not.
  ASSERT_EQ(choices.size(), 100u);
  const std::pair<int, std::string> expected[] = {
      {1, dev.string() + "/ttyUSB0"},     // the first device
      {2, "/dev/serial/by-id/usb-modem"},  // [Ports] wins over the second device
      {3, dev.string() + "/ttyACM0"},     // another section does not count
      {4, ""},
      {50, "/dev/pts/4"},
      {100, ""},
  };
  for (const auto& [n, device] : expected) {
    // Choice n - 1 is port COMn.
    EXPECT_EQ(choices[n - 1].name, "COM" + std::to_string(n));
    EXPECT_EQ(choices[n - 1].device, device) << n;
  }
}

// The delivery reports: off on a first start; the person reaches the tab
// " Laporan" with Ctrl+PgDown, checks "Minta laporan pengiriman" with Space
// and saves with Enter on "&Simpan"; the window shows it checked next time.
TEST_F(Konfigurasi, DeliveryReportsAskedFromTheirTab) {
  // At first run no reports are asked for.
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::LAPORANKIRIM), "T");
  Answers answers;
  withWindow([&](QWidget* w) {
    auto* sheet = child<QTabWidget>(w, "SHEET");
    // Each Ctrl+PgDown moves one tab; the loop is bounded by the tab count, so a missing tab ends
    // it and fails the ASSERT below.
    for (int i = 0; i < sheet->count() && tabText(w) != " Laporan"; ++i)
      testsupport::pressKey(w, Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(tabText(w), " Laporan");
    QCheckBox* ask = box(w, "LAPORAN_KIRIM");
    EXPECT_EQ(ask->text(), "Minta laporan pengiriman");
    EXPECT_FALSE(ask->isChecked());
    ask->setFocus();
    testsupport::pressKey(w, Qt::Key_Space);
    EXPECT_TRUE(ask->isChecked());
    QAbstractButton* save = testsupport::buttonByText(w, "&Simpan");
    ASSERT_TRUE(save);
    save->setFocus();
    // Enter on the focused "&Simpan" saves and closes the window.
    testsupport::pressKey(w, Qt::Key_Return);
  });
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::LAPORANKIRIM), "Y");
  withWindow([&](QWidget* w) {
    EXPECT_TRUE(box(w, "LAPORAN_KIRIM")->isChecked());
    // Escape closes the window.
    testsupport::pressKey(w, Qt::Key_Escape);
  });
}

}  // namespace

namespace {

// Keys alone: Ctrl+Tab to a tab, Tab to a control, Space and Enter on it.
class KonfigurasiByKeys : public Konfigurasi {
 protected:
  // Presses Ctrl+Tab on the focused widget until the title is in front, at most once per tab; the
  // EXPECT reports a tab never reached.
  static void toTab(QWidget* w, const QString& title) {
    auto* sheet = child<QTabWidget>(w, "SHEET");
    for (int i = 0; i < sheet->count() && sheet->tabText(sheet->currentIndex()) != title; ++i)
      testsupport::pressOnFocused(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet->tabText(sheet->currentIndex()), title);
  }
  // Moves focus to the named control through testsupport::tabTo.
  static void tabTo(QWidget* w, const char* name) { testsupport::tabTo(w, child<QWidget>(w, name)); }
};

TEST_F(KonfigurasiByKeys, EnterOnKeluarClosesWithoutSavingAndEnterOnACheckBoxPressesNothing) {
  const auto before = stored();
  withWindow([](QWidget* w) {
    toTab(w, " Privasi");
    tabTo(w, "EMPTY_DRAFT");
    testsupport::pressOnFocused(Qt::Key_Space);
    EXPECT_TRUE(box(w, "EMPTY_DRAFT")->isChecked());
    testsupport::pressOnFocused(Qt::Key_Return);  // on the check box: not "&Simpan"
    EXPECT_TRUE(w->isVisible());
    // Still the stored "T": Enter on the box saved nothing.
    EXPECT_EQ(fenum::GET_KONFIGURASI(keys::EMPTYDRAFT), "T");
    tabTo(w, "KELUAR");
    testsupport::pressOnFocused(Qt::Key_Return);
  });
  // Leaving through "KELUAR" dropped the checked EMPTY_DRAFT too.
  EXPECT_EQ(stored(), before);
}

TEST_F(KonfigurasiByKeys, EnterInAnEntryOrOnSimpanSaves) {
  struct Case {
    const char* what;
    const char* enterOn;
    Qt::Key key;
  };
  // Return in a line edit, and keypad Enter, which carries KeypadModifier, on the focused "SIMPAN"
  // button; both must save.
  for (const Case& c : {Case{"Enter in the key word entry", "KATA_KUNCI", Qt::Key_Return},
                        Case{"keypad Enter on a focused Simpan", "SIMPAN", Qt::Key_Enter}}) {
    SCOPED_TRACE(c.what);
    // Reset each round, since the first case saves "Y" and the Space below toggles the box.
    EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("T", keys::EMPTYDRAFT).ok());
    withWindow([&](QWidget* w) {
      toTab(w, " Privasi");
      tabTo(w, "EMPTY_DRAFT");
      testsupport::pressOnFocused(Qt::Key_Space);
      toTab(w, " Enkripsi");
      tabTo(w, "KATA_KUNCI");
      QTest::keyClicks(QApplication::focusWidget(), "kunci");
      tabTo(w, c.enterOn);
      testsupport::pressOnFocused(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    });
    // The toggled box and the typed key word are both on disk after the Enter.
    EXPECT_EQ(fenum::GET_KONFIGURASI(keys::EMPTYDRAFT), "Y");
    EXPECT_EQ(fenum::GET_KONFIGURASI(keys::ENKRIPSISMS), "kunci");
  }
}

}  // namespace

namespace {

// "&Simpan" closes the window only when every setting is on disk; a full
// disk shows the store's error, keeps the window open and the stored
// setting as it was.
TEST_F(Konfigurasi, AFullDiskIsToldAndTheWindowStaysOpen) {
  const auto before = stored();
  // framework::ScriptedAnswers collects each message shown, so they can be checked once the window
  // has closed.
  framework::ScriptedAnswers answers;
  bool open = false;
  withWindow([&open](QWidget* w) {
    // A changed value gives "&Simpan" something to write.
    box(w, "EMPTY_INBOX")->setChecked(true);
    {
      // "config.dat" stays open meanwhile: the disk fills up under a write,
      // not under the file's opening (which the record layer reports itself).
      ledra::FileManager& config = ledra::access(FileId::CONFIG);
      ASSERT_EQ(config.open(), 0);
      // Held through "&Simpan" and closed only after the size limit's block has ended.
      ASSERT_EQ(config.useFile(), 0);
      {
        // The size limit applies only inside this block, around the click.
        testsupport::FileSizeLimit full(1);
        testsupport::clickButton(w, "&Simpan");
      }
      (void)config.close();
    }
    // Read before "&Keluar": the failed save did not close the window.
    open = w->isVisible();
    testsupport::clickButton(w, "&Keluar");
  });
  // Exactly one message, and it is a warning.
  ASSERT_EQ(answers.shown().size(), 1u);
  EXPECT_EQ(answers.shown()[0].icon, framework::Icon::Warning);
  EXPECT_TRUE(open);
  EXPECT_EQ(stored(), before);
}

}  // namespace

namespace {

// The bindings a tab of its own uses: one load fills every control, one
// save writes the settings in the order bound and sets each global after
// its write.
TEST_F(Konfigurasi, BindingsLoadEveryControlAndSaveInTheOrderBound) {
  ASSERT_TRUE(fenum::UPDATE_KONFIGURASI("Y", keys::ESCMIN).ok());
  ASSERT_TRUE(fenum::UPDATE_KONFIGURASI("kunci", keys::ENKRIPSISMS).ok());
  ASSERT_TRUE(fenum::UPDATE_KONFIGURASI("1.5", keys::STOPBITS).ok());
  // Plain controls outside any window, bound directly.
  QCheckBox box;
  QLineEdit entry;
  QComboBox list;
  // Item data equals the text, so the stored "1.5" finds its item.
  for (const char* b : {"1", "1.5", "2"}) list.addItem(b, QString(b));
  std::vector<std::string> order;
  fenum::SettingBindings bindings;
  bindings.bind(&box, keys::ESCMIN);
  bindings.bind(&entry, keys::ENKRIPSISMS);
  bindings.bind(&list, keys::STOPBITS);
  // A custom binding: the first function gets the stored value on load, the second gives the value
  // to store on save.
  bindings.bind(
      keys::PARITY, [&](const std::string& stored) { order.push_back("load " + stored); },
      [&] {
        order.push_back("value");
        return std::string("O");
      });
  bindings.load();
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(entry.text(), "kunci");
  EXPECT_EQ(list.currentText(), "1.5");
  // Load calls only the loader, with PARITY's first-run "N"; the value function is not called.
  EXPECT_EQ(order, std::vector<std::string>{"load N"});

  box.setChecked(false);
  entry.setText("baru");
  // Index 2 is "2".
  list.setCurrentIndex(2);
  ASSERT_TRUE(bindings.save().ok());
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::ESCMIN), "T");
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::ENKRIPSISMS), "baru");
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::STOPBITS), "2");
  EXPECT_EQ(fenum::GET_KONFIGURASI(keys::PARITY), "O");
  // After save the globals hold the new values.
  EXPECT_EQ(glo::KODE_ENKRIPSI.value(), "baru");
  EXPECT_EQ(glo::MODEM_PARITY.value(), "O");
}

}  // namespace
