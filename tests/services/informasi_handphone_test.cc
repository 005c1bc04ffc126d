// The phone information window: its text block and its Copy button.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPlainTextEdit>
#include <cstdint>
#include <string>

#include "fenum/windows.h"
#include "framework/clipboard.h"
#include "ledra/globals.h"
#include "support/gui.h"

namespace {

namespace glo = ledra::glo;

// The values the window shows, as held in the MODEM globals; -1 in battery or signal means no
// reading, as the rows below show.
struct Phone {
  const char* manufacturer;
  const char* model;
  const char* revision;
  const char* imei;
  const char* imsi;
  const char* ownNumber;
  const char* network;
  const char* smsc;
  std::int32_t battery;
  std::int32_t signal;
  std::int32_t signalDb;
};

// Copies every field into its glo::MODEM_* global, which phoneInfoText reads.
void setPhone(const Phone& p) {
  glo::MODEM_MANUFACTURER = p.manufacturer;
  glo::MODEM_MODEL = p.model;
  glo::MODEM_REVISION = p.revision;
  glo::MODEM_IMEI = p.imei;
  glo::MODEM_IMSI = p.imsi;
  glo::MODEM_OWNNUMBER = p.ownNumber;
  glo::MODEM_NETWORK = p.network;
  glo::MODEM_SMSC = p.smsc;
  glo::MODEM_BATTERY = p.battery;
  glo::MODEM_SIGNAL = p.signal;
  glo::MODEM_SIGNALDB = p.signalDb;
}

class PhoneInfoText : public ::testing::Test {
 protected:
  // Resets every MODEM global to empty or zero so no modem values reach later tests.
  void TearDown() override { setPhone({"", "", "", "", "", "", "", "", 0, 0, 0}); }
};

// Values as a Huawei E173 USB modem and a Nokia phone report them.
TEST_F(PhoneInfoText, WholeBlock) {
  struct Row {
    Phone phone;
    const char* text;
  } rows[] = {
      {{"huawei", "E173", "11.126.85.00.209", "356789012345678", "510101234567890", "+6281234567890",
        "TELKOMSEL", "+62811000000", 80, 54, -85},
       "Manufacturer    : huawei\r\n"
       "Model           : E173\r\n"
       "Revision        : 11.126.85.00.209\r\n"
       "IMEI            : 356789012345678\r\n"
       "IMSI            : 510101234567890\r\n"
       "OwnNumber       : +6281234567890\r\n"
       "GSM Network     : TELKOMSEL\r\n"
       "SMSC            : +62811000000\r\n"
       "Battery Level   : 80%\r\n"
       "Signal Strength : 54% / -85dBm"},
      // A modem on mains power without a SIM that knows its number, no signal.
      {{"Nokia", "Nokia 6230i", "V 03.89", "351234567890123", "", "", "", "", -1, -1, -113},
       "Manufacturer    : Nokia\r\n"
       "Model           : Nokia 6230i\r\n"
       "Revision        : V 03.89\r\n"
       "IMEI            : 351234567890123\r\n"
       "IMSI            : \r\n"
       "OwnNumber       : \r\n"
       "GSM Network     : \r\n"
       "SMSC            : \r\n"
       "Battery Level   : None\r\n"
       "Signal Strength : Not Detectable"},
  };
  for (const Row& r : rows) {
    setPhone(r.phone);
    EXPECT_EQ(fenum::phoneInfoText(), r.text) << r.phone.model;
  }
}

// The last two lines for the numeric values.
TEST_F(PhoneInfoText, BatteryAndSignalLines) {
  // Battery -1 gives "None"; signal -1 gives "Not Detectable" and hides signalDb whatever it
  // holds; 0 and 100 are printed as numbers with "%".
  struct Row {
    std::int32_t battery, signal, signalDb;
    const char* tail;
  } rows[] = {
      {80, 54, -85, "Battery Level   : 80%\r\nSignal Strength : 54% / -85dBm"},
      {-1, -1, 0, "Battery Level   : None\r\nSignal Strength : Not Detectable"},
      {0, 0, -113, "Battery Level   : 0%\r\nSignal Strength : 0% / -113dBm"},
      {100, 100, -51, "Battery Level   : 100%\r\nSignal Strength : 100% / -51dBm"},
      {-1, 31, -53, "Battery Level   : None\r\nSignal Strength : 31% / -53dBm"},
      {55, -1, -85, "Battery Level   : 55%\r\nSignal Strength : Not Detectable"},
  };
  for (const Row& r : rows) {
    setPhone({"", "", "", "", "", "", "", "", r.battery, r.signal, r.signalDb});
    const std::string text = fenum::phoneInfoText();
    EXPECT_TRUE(text.ends_with(r.tail)) << text;
  }
}

TEST_F(PhoneInfoText, ValuesAreShownAsHeldWithBlanksAndEveryLabelIs18Characters) {
  setPhone({" SAMSUNG ", "GT-E1200  ", "", "", "", "", "", "", 1, 2, 3});
  const std::string text = fenum::phoneInfoText();
  // Values are not trimmed: " SAMSUNG " keeps both its blanks after ": ", and "GT-E1200  " its
  // trailing ones.
  EXPECT_TRUE(text.starts_with("Manufacturer    :  SAMSUNG \r\nModel           : GT-E1200  \r\n")) << text;
  std::size_t lines = 0;
  // Splits on CRLF; the break on the last line skips ++lines, so lines counts separators, and nine
  // separators mean ten lines.
  for (std::size_t start = 0; start <= text.size(); ++lines) {
    const std::size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Each label is padded to 16 characters, so ": " sits at columns 16 and 17 and the value
    // starts at column 18.
    EXPECT_EQ(line.substr(16, 2), ": ") << line;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  EXPECT_EQ(lines + 1, 10u);
  // The block ends with the signal line, without a final CRLF.
  EXPECT_FALSE(text.ends_with("\r\n"));
}

// The same modem as the first WholeBlock row.
const Phone kModem = {"huawei", "E173", "11.126.85.00.209", "356789012345678", "510101234567890",
                      "+6281234567890", "TELKOMSEL", "+62811000000", 80, 54, -85};

class PhoneInfoWindow : public PhoneInfoText {
 protected:
  // The clipboard is emptied first, so only a press of "&Copy" can fill it.
  void SetUp() override {
    testsupport::ensureApp();
    setPhone(kModem);
    framework::setClipboardText("");
  }
  void TearDown() override {
    // Runs the base reset of the MODEM globals as well, then checks that no modal window is left.
    PhoneInfoText::TearDown();
    testsupport::expectNoModalLeft();
  }
};

TEST_F(PhoneInfoWindow, ShowsTheBlockInAFixedPitchFontAndKeluarCloses) {
  testsupport::Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Informasi Handphone");
    auto* box = testsupport::child<QPlainTextEdit>(dialog, "TEXT");
    ASSERT_NE(box, nullptr);
    // QPlainTextEdit holds line ends as "\n", so the CRLF block is compared with them replaced.
    EXPECT_EQ(box->toPlainText(), QString::fromStdString(fenum::phoneInfoText()).replace("\r\n", "\n"));
    // The padded labels line up only in a fixed-pitch font.
    EXPECT_TRUE(QFontInfo(box->font()).fixedPitch());
    testsupport::clickButton(dialog, "&Keluar");
  });
  fenum::INFORMASI_HANDPHONE();
  EXPECT_EQ(framework::clipboardText(), "");  // nothing copied without "&Copy"
}

TEST_F(PhoneInfoWindow, CopyPutsTheBlockOnTheClipboard) {
  testsupport::Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    testsupport::clickButton(dialog, "&Copy");
    // Copy leaves the window open.
    EXPECT_TRUE(dialog->isVisible());
    testsupport::clickButton(dialog, "&Keluar");
  });
  fenum::INFORMASI_HANDPHONE();
  EXPECT_EQ(framework::clipboardText().toStdString(), fenum::phoneInfoText());
}

TEST_F(PhoneInfoWindow, CopyAfterEditingCopiesTheEditedText) {
  testsupport::Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    auto* box = testsupport::child<QPlainTextEdit>(dialog, "TEXT");
    // The user adds a note at the end and removes nothing else.
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "Dipakai di kantor");
    testsupport::clickButton(dialog, "&Copy");
    testsupport::clickButton(dialog, "&Keluar");
  });
  fenum::INFORMASI_HANDPHONE();
  // The typed Return comes back as "\r\n": the copied text has the block's CRLF line ends again.
  EXPECT_EQ(framework::clipboardText().toStdString(), fenum::phoneInfoText() + "\r\nDipakai di kantor");
}

TEST_F(PhoneInfoWindow, CopyAfterReplacingEverything) {
  testsupport::Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    testsupport::typeInto(dialog, "TEXT", "IMEI saja");
    testsupport::clickButton(dialog, "&Copy");
    // Closed by the window's own close rather than "&Keluar"; what was copied stays on the
    // clipboard.
    dialog->close();
  });
  fenum::INFORMASI_HANDPHONE();
  EXPECT_EQ(framework::clipboardText(), "IMEI saja");
}

}  // namespace
