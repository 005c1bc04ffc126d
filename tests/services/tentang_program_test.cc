// The about window's system text.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <cstdint>
#include <limits>
#include <string>

#include "fenum/windows.h"
#include "support/gui.h"

namespace {

// The rows sit at and just past each group boundary, along with a value above 32 bits and a
// negative. They also include both int64 limits; the minimum's magnitude has no positive int64
// counterpart, yet all its digits must print.
TEST(GroupThousands, CommasBetweenGroupsOfThree) {
  struct Row {
    std::int64_t n;
    const char* text;
  } rows[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {65536, "65,536"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {1073741824, "1,073,741,824"},
      {8589934592, "8,589,934,592"},  // 8 GiB: more than 32 bits hold
      {-1234, "-1,234"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Row& r : rows) EXPECT_EQ(fenum::groupThousands(r.n), r.text);
}

TEST(AboutSystemText, WithoutAKnownVersionCodeStartsWithTheComputerName) {
  // Version code 0 gives no operating-system line. The other three lines are joined by CR LF with
  // no break after the last, and the byte counts are grouped with commas.
  EXPECT_EQ(fenum::aboutSystemText(0, "meja-kerja", 8589934592, 1073741824),
            "Nama Komputer : meja-kerja\r\n"
            "Total RAM : 8,589,934,592 Byte(s)\r\n"
            "RAM tersedia : 1,073,741,824 Byte(s)");
}

// Each known code maps to one operating-system line placed before the computer-name line. Codes
// outside the table (0, 610, -1) drop that line altogether.
TEST(AboutSystemText, OperatingSystemLineByVersionCode) {
  struct Row {
    std::int32_t code;
    const char* first;  // nullptr: no operating-system line
  } rows[] = {
      {31, "Sistem Operasi : Windows 3.1"},
      {95, "Sistem Operasi : Windows 95"},
      {98, "Sistem Operasi : Windows 98"},
      {99, "Sistem Operasi : Windows 98 Second Edition"},
      {100, "Sistem Operasi : Windows ME"},
      {350, "Sistem Operasi : Windows NT 3.5"},
      {400, "Sistem Operasi : Windows NT 4"},
      {500, "Sistem Operasi : Windows 2000"},
      {510, "Sistem Operasi : Windows XP"},
      {520, "Sistem Operasi : Windows Server 2003"},
      {600, "Sistem Operasi : Windows Vista"},
      {0, nullptr},
      {610, nullptr},
      {-1, nullptr},
  };
  // The three lines every row shares, for host "pc" with 1 byte total and 0 bytes free.
  const std::string rest = "Nama Komputer : pc\r\nTotal RAM : 1 Byte(s)\r\nRAM tersedia : 0 Byte(s)";
  for (const Row& r : rows) {
    // With an operating-system line, it is joined to the rest by one more CR LF; without one, the
    // text is just the rest.
    const std::string expected = r.first ? std::string(r.first) + "\r\n" + rest : rest;
    EXPECT_EQ(fenum::aboutSystemText(r.code, "pc", 1, 0), expected) << r.code;
  }
}

TEST(AboutSystemText, ThisMachine) {
  // On Linux the version code is 0, so the text starts with the host name.
  const std::string text = fenum::aboutSystemText();
  EXPECT_TRUE(text.starts_with("Nama Komputer : ")) << text;
  EXPECT_NE(text.find("\r\nTotal RAM : "), std::string::npos);
  EXPECT_NE(text.find(" Byte(s)\r\nRAM tersedia : "), std::string::npos);
  EXPECT_TRUE(text.ends_with(" Byte(s)"));
}

// Each window test makes sure the QApplication exists and ends with no modal dialog still open.
class SmallWindows : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureApp(); }
  void TearDown() override { testsupport::expectNoModalLeft(); }
};

TEST_F(SmallWindows, AboutWindow) {
  // Answers checks, when it leaves scope, that no unexpected message box was shown.
  testsupport::Answers answers;
  // The action is armed before TENTANG_PROGRAM because that call returns only after the dialog
  // closes.
  testsupport::runWhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Tentang Program");
    auto* tabs = testsupport::child<QTabWidget>(dialog, "SHEET");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), " Info ");
    EXPECT_EQ(testsupport::child<QLabel>(dialog, "PRODUCT")->text(), "Tirva");
    EXPECT_EQ(testsupport::child<QLabel>(dialog, "TAGLINE")->text(), "Software SMS. Gratis.");
    EXPECT_EQ(testsupport::child<QLabel>(dialog, "BUILD")->text(), "Build 100325.1200");
    EXPECT_FALSE(testsupport::child<QLabel>(dialog, "IMAGE")->pixmap().isNull());
    // The check looks for "\n" alone before "Total RAM", which matches whether or not the box
    // keeps the CR of CR LF.
    const QString text = testsupport::child<QPlainTextEdit>(dialog, "KETERANGAN")->toPlainText();
    EXPECT_TRUE(text.startsWith("Nama Komputer : ")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nTotal RAM : ")) << text.toStdString();
    // The button text is matched exactly, mnemonic "&" included.
    testsupport::clickButton(dialog, "&Keluar");
  });
  fenum::TENTANG_PROGRAM();
}

TEST_F(SmallWindows, ContributionWindow) {
  testsupport::Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Kontribusi Balik");
    EXPECT_TRUE(testsupport::child<QLabel>(dialog, "TEXT")->text().contains("Website"));
    testsupport::clickButton(dialog, "&Keluar");
  });
  fenum::KONTRIBUSI_BALIK();
}

TEST_F(SmallWindows, ProgressWindowShowsTheMessage) {
  testsupport::Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    // The progress window shows the given message in PROMPT. It has no button to click here, so
    // the action closes it directly.
    EXPECT_EQ(testsupport::child<QLabel>(dialog, "PROMPT")->text(), "Mengambil SMS dari handphone...");
    EXPECT_FALSE(testsupport::child<QLabel>(dialog, "IMAGE")->pixmap().isNull());
    dialog->close();
  });
  fenum::PROGRESS("Mengambil SMS dari handphone...");
}

}  // namespace
