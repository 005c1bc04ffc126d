// The GLO: globals: widths enforced on assignment, the recipient list and
// the per-thread request bytes.
#include "ledra/globals.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using ledra::BoundedText;

TEST(BoundedText, CutsByCharactersNeverInsideOne) {
  struct Row {
    std::size_t max;
    std::string value, expected;
  } rows[] = {
      {10, "abcdefghijklmnopqrst", "abcdefghij"},
      {10, "short", "short"},
      {3, "\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB", "\xC3\xA9\xC3\xA8\xC3\xAA"},   // accented letters, 2 bytes each
      {2, "\xE2\x82\xAC\xF0\x9F\x98\x80x", "\xE2\x82\xAC\xF0\x9F\x98\x80"},  // euro sign and an emoji
      {1, "", ""},
      {0, "anything", ""},
  };
  for (const Row& r : rows) {
    BoundedText t(r.max);
    t = r.value;
    EXPECT_EQ(t.value(), r.expected) << r.value;
  }
}

TEST(BoundedText, CopyKeepsTheTargetWidth) {
  BoundedText wide(30), narrow(4);
  wide = "0812345678";
  narrow = wide;
  EXPECT_EQ(narrow, "0812");
  EXPECT_EQ(narrow.maxChars(), 4u);
}

TEST(Globals, WidthsAreEnforced) {
  struct Row {
    BoundedText* global;
    std::size_t width;
  } rows[] = {
      {&ledra::glo::MODEM_PORT, 6},          {&ledra::glo::MODEM_PARITY, 1},
      {&ledra::glo::MODEM_STOPBITS, 5},      {&ledra::glo::SIM_PIN, 15},
      {&ledra::glo::MODEM_MESSAGEMEMORY, 4}, {&ledra::glo::MODEM_IMEI, 40},
      {&ledra::glo::MODEM_SMSC, 15},         {&ledra::glo::PASSWORD, 254},
      {&ledra::glo::KODE_ENKRIPSI, 30},      {&ledra::glo::WAV_SMS_GAGAL, 30},
      {&ledra::glo::APPPATH, 254},           {&ledra::glo::EXPORT_TEXT, 254},
  };
  for (const Row& r : rows) {
    const BoundedText saved = *r.global;
    *r.global = std::string(r.width + 20, 'x');
    EXPECT_EQ(r.global->value(), std::string(r.width, 'x')) << r.width;
    *r.global = saved;
  }
}

TEST(Globals, PasswordHoldsAWholePasswordHash) {
  // The lock password is held in its stored form, an Argon2id hash of about
  // 100 characters; cutting it would make every entry fail.
  const std::string hash = "$argon2id$v=19$m=65536,t=2,p=1$" + std::string(22, 's') + "$" + std::string(43, 'h');
  ledra::glo::PASSWORD = hash;
  EXPECT_EQ(ledra::glo::PASSWORD, hash);
  ledra::glo::PASSWORD = "";
}

TEST(Globals, FlagIsOnlyOnForY) {
  struct Row {
    const char* value;
    bool on;
  } rows[] = {{"Y", true}, {"T", false}, {"y", false}, {"", false}, {"Yes", true}};  // "Yes" is cut to "Y"
  for (const Row& r : rows) {
    ledra::glo::EMPTY_INBOX = r.value;
    EXPECT_EQ(ledra::glo::EMPTY_INBOX.isOn(), r.on) << r.value;
  }
  ledra::glo::EMPTY_INBOX = "";
}

TEST(Globals, StartEmptyOrZero) {
  // Nothing in this binary has touched these.
  EXPECT_TRUE(ledra::glo::MODEM_NETWORK.empty());
  EXPECT_TRUE(ledra::glo::LOG_PROGRAM.empty());
  EXPECT_EQ(ledra::glo::MODEM_BAUDRATE, 0);
  EXPECT_EQ(ledra::glo::MODEM_BATTERY, 0);
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST(RequestBytes, ArePerThreadAndStartAtZero) {
  ledra::GLOBALREQUEST = 1;
  ledra::GLOBALRESPONSE = 2;
  ledra::VCRREQUEST = 7;
  std::uint8_t seenRequest = 99, seenResponse = 99;
  std::int32_t seenVcr = 99;
  std::thread other([&] {
    seenRequest = ledra::GLOBALREQUEST;
    seenResponse = ledra::GLOBALRESPONSE;
    seenVcr = ledra::VCRREQUEST;
    ledra::GLOBALREQUEST = 2;
  });
  other.join();
  EXPECT_EQ(seenRequest, 0);
  EXPECT_EQ(seenResponse, 0);
  EXPECT_EQ(seenVcr, 0);
  EXPECT_EQ(ledra::GLOBALREQUEST, 1);  // the other thread's write stayed there
  ledra::GLOBALREQUEST = 0;
  ledra::GLOBALRESPONSE = 0;
  ledra::VCRREQUEST = 0;
}

}  // namespace
