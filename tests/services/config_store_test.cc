// The configuration store on a real "config.dat": lookups by exact key,
// writes that change or add one record, cutting to the field widths, the
// globals filled from the store, and the report of a missing file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "fenum/config.h"
#include "ledra/globals.h"
#include "ledra/store.h"
#include "records/record_test_support.h"

namespace {

using ledra::FileId;

class ConfigStore : public ledra::testing::WorkFolder {
 protected:
  void SetUp() override {
    WorkFolder::SetUp();
    ASSERT_TRUE(ledra::createRecordFile(FileId::CONFIG, "config.dat").ok());
  }
  void TearDown() override {
    EXPECT_TRUE(display_.shown.empty()) << display_.shown.front().text;
    EXPECT_EQ(ledra::access(FileId::CONFIG).opened(), 0);  // every call closes what it opened
    WorkFolder::TearDown();
  }
  // Every record of the store as "key=value", in key order.
  std::vector<std::string> records() {
    ledra::FileManager& f = ledra::access(FileId::CONFIG);
    std::vector<std::string> all;
    EXPECT_EQ(f.open(), 0);
    EXPECT_TRUE(f.positionKeyStart(ledra::CONF::PRIMARY).ok());
    while (f.next().ok()) all.push_back(f.buffer().text(ledra::CONF::ID_CON) + "=" + f.buffer().text(ledra::CONF::ID_VALUE));
    (void)f.close();
    return all;
  }
};

TEST_F(ConfigStore, AbsentKeysAndNeighboursReadEmpty) {
  EXPECT_EQ(fenum::GET_KONFIGURASI("PWD"), "");  // empty store
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("geheim", "PWD").ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("Y", "PROTEKPWD").ok());
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"PWD", "geheim"},
      {"PWDX", ""},       // the neighbour after "PWD" fails the exact compare
      {"PW", ""},         // lands on "PWD", which is not "PW"
      {"pwd", ""},        // the key's index ignores case, the compare does not
      {" PWD ", "geheim"},  // blanks around a key are not part of it
      {"ZZZ", ""},        // after the last record
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fenum::GET_KONFIGURASI(c.key), c.value) << '"' << c.key << '"';
}

TEST_F(ConfigStore, WritingAKeyTwiceLeavesOneRecord) {
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("9600", "BAUDRATE").ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("115200", "BAUDRATE").ok());
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("N", " PARITY ").ok());  // the same record as "PARITY"
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("E", "PARITY").ok());
  EXPECT_EQ(records(), (std::vector<std::string>{"BAUDRATE=115200", "PARITY=E"}));
  EXPECT_EQ(fenum::GET_KONFIGURASI("BAUDRATE"), "115200");
}

TEST_F(ConfigStore, LongKeysAndValuesAreCut) {
  const std::string key21 = "ABCDEFGHIJKLMNOPQRSTU";
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI("v", key21).ok());
  EXPECT_EQ(records(), std::vector<std::string>{"ABCDEFGHIJKLMNOPQRST=v"});
  EXPECT_EQ(fenum::GET_KONFIGURASI("ABCDEFGHIJKLMNOPQRSTXYZ"), "v");  // looked up by its first 20 characters

  const std::string value300(300, 'x');
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(value300, "LONG").ok());
  EXPECT_EQ(fenum::GET_KONFIGURASI("LONG"), std::string(254, 'x'));

  // Cut by characters, never inside one: 300 two-byte letters keep 254.
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += "é";
  EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(accented, "ACCENTED").ok());
  EXPECT_EQ(fenum::GET_KONFIGURASI("ACCENTED"), accented.substr(0, 254 * 2));
}

TEST_F(ConfigStore, FillOnAnEmptyStoreClearsTextsAndZeroesNumbers) {
  namespace glo = ledra::glo;
  glo::MODEM_PORT = "COM9";
  glo::MODEM_BAUDRATE = 9600;
  glo::MODEM_DATABITS = 8;
  glo::KODE_ENKRIPSI = "old";
  glo::AKTIFITAS = 3;
  glo::ISCONNECTED = 1;
  glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE = 7;
  fenum::FILL_GLOBAL_VARIABEL();
  for (const ledra::BoundedText* t :
       {&glo::MODEM_PORT, &glo::MODEM_PARITY, &glo::MODEM_STOPBITS, &glo::USECTRLL, &glo::EMPTY_INBOX,
        &glo::EMPTY_TERKIRIM, &glo::EMPTY_TRASH, &glo::EMPTY_DRAFT, &glo::WARNING_EMPTY, &glo::ESCMINIMIZE,
        &glo::KODE_ENKRIPSI, &glo::HAPUS_INBOX_HP_SINKRON, &glo::SIM_PIN}) {
    EXPECT_TRUE(t->empty());
  }
  EXPECT_EQ(glo::MODEM_BAUDRATE, 0);
  EXPECT_EQ(glo::MODEM_DATABITS, 0);
  EXPECT_EQ(glo::AKTIFITAS, 0);
  EXPECT_EQ(glo::ISCONNECTED, 0);
  EXPECT_EQ(glo::COUNTER_TRIGGER_KONEKSI_HANDPHONE, 0);
  EXPECT_EQ(glo::LOG_PROGRAM.value(), std::filesystem::current_path().string() + "/tirva.log");
}

TEST_F(ConfigStore, FillLoadsEverySettingIntoItsGlobal) {
  namespace glo = ledra::glo;
  const std::pair<const char*, const char*> stored[] = {
      {"COMPORT", "COM3"},     {"BAUDRATE", "115200"}, {"PARITY", "E"},       {"DATABITS", "7"},
      {"STOPBITS", "1.5"},     {"USECTRLL", "Y"},      {"EMPTYINBOX", "T"},   {"EMPTYSENT", "Y"},
      {"EMPTYTRASH", "Y"},     {"EMPTYDRAFT", "T"},    {"WARNEMPTY", "Y"},    {"ESCMIN", "T"},
      {"ENKRIPSISMS", "kunci rahasia"}, {"HPSSMSINBX", "Y"}, {"SIMPIN", "1234"},
      {"PROTEKPWD", "Y"},      {"WAVSMSOK", "Y"},      // not loaded by FILL
  };
  for (const auto& [key, value] : stored) EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(value, key).ok());
  glo::PROTEKSIPASSWORD = "T";
  glo::WAV_SMS_TERKIRIM = "T";
  fenum::FILL_GLOBAL_VARIABEL();
  EXPECT_EQ(glo::MODEM_PORT, "COM3");
  EXPECT_EQ(glo::MODEM_BAUDRATE, 115200);
  EXPECT_EQ(glo::MODEM_PARITY, "E");
  EXPECT_EQ(glo::MODEM_DATABITS, 7);
  EXPECT_EQ(glo::MODEM_STOPBITS, "1.5");
  EXPECT_EQ(glo::USECTRLL, "Y");
  EXPECT_EQ(glo::EMPTY_INBOX, "T");
  EXPECT_EQ(glo::EMPTY_TERKIRIM, "Y");
  EXPECT_EQ(glo::EMPTY_TRASH, "Y");
  EXPECT_EQ(glo::EMPTY_DRAFT, "T");
  EXPECT_EQ(glo::WARNING_EMPTY, "Y");
  EXPECT_EQ(glo::ESCMINIMIZE, "T");
  EXPECT_EQ(glo::KODE_ENKRIPSI, "kunci rahasia");
  EXPECT_EQ(glo::HAPUS_INBOX_HP_SINKRON, "Y");
  EXPECT_EQ(glo::SIM_PIN, "1234");
  EXPECT_EQ(glo::PROTEKSIPASSWORD, "T");  // start-up reads these, not FILL
  EXPECT_EQ(glo::WAV_SMS_TERKIRIM, "T");
}

TEST_F(ConfigStore, NumbersFromText) {
  struct Case {
    const char* baud;
    const char* databits;
    std::int32_t baudrate;
    std::uint8_t bits;
  };
  const Case cases[] = {
      {"9600", "8", 9600, 8},
      {"", "", 0, 0},
      {"fast", "eight", 0, 0},
      {" 4800 ", " 7", 4800, 7},
      {"96OO", "8bit", 0, 0},
      {"99999999999", "264", 0, 8},  // beyond 32 bits gives 0; the byte keeps its low 8 bits
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(c.baud, "BAUDRATE").ok());
    EXPECT_TRUE(fenum::UPDATE_KONFIGURASI(c.databits, "DATABITS").ok());
    fenum::FILL_GLOBAL_VARIABEL();
    EXPECT_EQ(ledra::glo::MODEM_BAUDRATE, c.baudrate) << c.baud;
    EXPECT_EQ(ledra::glo::MODEM_DATABITS, c.bits) << c.databits;
  }
}

// The shipped first-run "config.dat" holds every setting of the key table
// with its first-run value, and nothing else.
class ShippedConfig : public ledra::testing::WorkFolder {};

TEST_F(ShippedConfig, HoldsEverySettingWithItsFirstRunValue) {
  const char* bin = std::getenv("TIRVA_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  std::filesystem::copy_file(std::filesystem::path(bin) / "../share/tirva/config.dat", "config.dat");
  ledra::FileManager& f = ledra::access(FileId::CONFIG);
  ASSERT_EQ(f.open(), 0);
  std::map<std::string, std::string> stored;
  ASSERT_TRUE(f.positionKeyStart(ledra::CONF::PRIMARY).ok());
  while (f.next().ok()) stored[f.buffer().text(ledra::CONF::ID_CON)] = f.buffer().text(ledra::CONF::ID_VALUE);
  (void)f.close();
  EXPECT_EQ(stored.size(), fenum::kSettings.size());
  for (const fenum::Setting* s : fenum::kSettings) {
    ASSERT_TRUE(stored.contains(std::string(s->key))) << s->key;
    EXPECT_EQ(stored[std::string(s->key)], s->firstRun) << s->key;
  }
}

// No fixture file here: the store must say which file is missing.
class MissingConfig : public ledra::testing::WorkFolder {};

TEST_F(MissingConfig, IsAFatalErrorNamingTheFile) {
  EXPECT_EQ(fenum::GET_KONFIGURASI("COMPORT"), "");
  ASSERT_EQ(display_.shown.size(), 1u);
  EXPECT_EQ(display_.shown[0].title, "File Access Error");
  const std::string path = std::filesystem::current_path().string() + "/config.dat";
  EXPECT_NE(display_.shown[0].text.find("File " + path + " could not be opened."), std::string::npos)
      << display_.shown[0].text;
  EXPECT_NE(display_.shown[0].text.find("File not found"), std::string::npos) << display_.shown[0].text;
  EXPECT_EQ(display_.ended, 1);  // the program would end here

  EXPECT_FALSE(fenum::UPDATE_KONFIGURASI("COM1", "COMPORT").ok());  // reported again, and nothing is created
  EXPECT_EQ(display_.shown.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists("config.dat"));
  EXPECT_EQ(ledra::access(FileId::CONFIG).opened(), 0);
}

}  // namespace
