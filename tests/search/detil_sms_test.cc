// "Detil SMS": its texts, the contact name found by number, and the window
// as a user sees it.
#include "quira/detil_sms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "framework/framework_test_support.h"
#include "support/contact_records.h"

namespace {

using ledra::FileId;

// Dates are expected as DD-MM-YYYY, the hour without a leading zero and minutes and seconds as two
// digits; counts group thousands with commas, e.g. 1234567 gives "1,234,567 Karakter".
TEST(DetailTexts, DateTimeWithTheHourUnpaddedAndCountsWithCommas) {
  EXPECT_EQ(quira::detailDateTime(ledra::dateNumber(2010, 3, 25), ledra::timeNumber(9, 30, 5)), "25-03-2010 9:30:05");
  EXPECT_EQ(quira::detailDateTime(ledra::dateNumber(1999, 12, 1), ledra::timeNumber(23, 0, 0)), "01-12-1999 23:00:00");
  EXPECT_EQ(quira::detailDateTime(ledra::dateNumber(2010, 3, 25), ledra::timeNumber(0, 0, 0)), "25-03-2010 0:00:00");
  struct Case {
    long long chars;
    const char* text;
  } cases[] = {{0, "0 Karakter"}, {999, "999 Karakter"}, {1600, "1,600 Karakter"}, {1234567, "1,234,567 Karakter"}};
  for (const Case& c : cases) EXPECT_EQ(quira::characterCountText(c.chars), c.text);
}

class DetailWindow : public frameworktest::WorkFolder {
 protected:
  // A copy of what the dialog showed, taken while it is open, since its widgets are gone once it
  // closes.
  struct Shown {
    QString caption, when, number, name, text, count;
    bool fixedPitch = false;
  };
  // Opens DETIL_SMS and reads what it shows, then "&Keluar".
  static Shown show(const std::string& number, const std::string& message) {
    Shown s;
    // Registered before DETIL_SMS because that call blocks until the dialog closes; the callback
    // reads the fields, then closes it with "&Keluar".
    testsupport::runWhenModal([&s](QWidget* w) {
      s.caption = w->windowTitle();
      s.when = testsupport::child<QLineEdit>(w, "LOC:STR_TANGGAL_JAM")->text();
      s.number = testsupport::child<QLineEdit>(w, "LOC:HANDPHONE")->text();
      s.name = testsupport::child<QLineEdit>(w, "LOC:NAMA_KONTAK")->text();
      auto* text = testsupport::child<QPlainTextEdit>(w, "LOC:PESAN");
      s.text = text->toPlainText();
      // Either a font flagged as fixed-pitch or a Courier family counts as a monospace message
      // box.
      s.fixedPitch = text->font().fixedPitch() || text->font().family().contains("Courier");
      EXPECT_TRUE(text->isReadOnly());
      s.count = testsupport::child<QLabel>(w, "PROMPT_KARAKTER")->text();
      testsupport::clickButton(w, "&Keluar");
    });
    quira::DETIL_SMS(ledra::dateNumber(2010, 3, 25), ledra::timeNumber(9, 30, 5), number, message);
    // Fails if "&Keluar" did not actually close the dialog.
    testsupport::expectNoModalLeft();
    return s;
  }
  void contacts(const std::vector<std::tuple<int, const char*, const char*>>& rows) {
    // Each tuple is (contact number, name, phone number).
    for (const auto& [no, name, number] : rows) testsupport::addContact(no, name, number);
  }
};

TEST_F(DetailWindow, ShowsTheWholeMessageWithItsContactAndLength) {
  contacts({{1, "Budi", "+6282222"}, {2, "Ani", "+6281111"}});
  const std::string text(1600, 'x');
  // A 1607-character message: 1600 'x' plus the 7 characters of "dropped".
  const Shown s = show("+6281111", text + "dropped");
  EXPECT_EQ(s.caption, "Detil SMS");
  EXPECT_EQ(s.when, "25-03-2010 9:30:05");
  EXPECT_EQ(s.number, "+6281111");
  EXPECT_EQ(s.name, "Ani");
  EXPECT_EQ(s.text.toStdString(), text);  // cut to 1600 characters
  // The count shows the length of the message passed in, 1607, even though only 1600 characters
  // are shown.
  EXPECT_EQ(s.count, "1,607 Karakter");   // the length of the message given
  EXPECT_TRUE(s.fixedPitch);
  // The window must close the contact file it opened for the name lookup.
  EXPECT_EQ(ledra::access(FileId::CONTACT).opened(), 0);
}

TEST_F(DetailWindow, NamesOnlyAContactWithThatNumber) {
  contacts({{1, "Citra", "+62811112"}, {2, "Dedi", "+6281110"}, {3, "Eka", "+6281111"}, {4, "Fajar", "+6281111"},
            {5, "Gina", "+6281111 "}});
  struct Case {
    const char* number;
    const char* name;
  } cases[] = {
      {"+6281111", "Eka"},     // shared by three contacts: the first in number order
      {" +6281111 ", "Eka"},   // blanks around the number do not count
      {"+628111", ""},         // only the start of a contact's number
      {"+6289999", ""},        // nobody's
      {"", ""},
  };
  // Each case opens and closes a fresh window.
  for (const Case& c : cases) EXPECT_EQ(show(c.number, "halo").name, c.name) << c.number;
}

// The window must open with focus on KELUAR, so a plain Return closes it; if it did not,
// expectNoModalLeft would fail.
TEST_F(DetailWindow, OpensWithTheFocusOnKeluarWhichEnterPresses) {
  QString focused;
  testsupport::runWhenModal([&focused](QWidget* w) {
    focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    testsupport::pressOnFocused(Qt::Key_Return);
  });
  quira::DETIL_SMS(ledra::dateNumber(2010, 3, 25), ledra::timeNumber(9, 30, 5), "+6281111", "halo");
  testsupport::expectNoModalLeft();
  EXPECT_EQ(focused, "KELUAR");
}

// An empty message gives a zero count and no name, even with a number that is given.
TEST_F(DetailWindow, AnEmptyMessageCountsNoCharacters) {
  const Shown s = show("+6281111", "");
  EXPECT_EQ(s.count, "0 Karakter");
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.text, "");
}

}  // namespace
