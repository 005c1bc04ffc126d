// The SMS of one contact: the copies of its sent and received SMS, and the
// window "SMS Contact" with its two tabs and " &Detil ".
#include "sms_contact.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "framework/framework_test_support.h"
#include "framework/open_files.h"
#include "framework/record_list_view.h"
#include "ledra/globals.h"

namespace {

using ledra::FileId;

// Fixture over a work folder. Each test fills SENT_ITEM and INBOX with add, makes the copies with
// copy, then reads them with copied or through the window with rows.
class ContactSms : public frameworktest::WorkFolder {
 protected:
  void SetUp() override {
    frameworktest::WorkFolder::SetUp();
    // The copy paths are globals that copyContactMessages and removeContactMessages use, so they
    // are set under tmp_ before any copy. The first test checks that these same paths are gone
    // after removal.
    ledra::glo::SENT_ITEM_TMP = tmp_ / "st1.tmp";
    ledra::glo::INBOX_TMP = tmp_ / "it1.tmp";
  }
  // A message in SENT_ITEM or INBOX: ID, day of March 2010, hour, number, text.
  static void add(FileId folder, int id, int day, int hour, const std::string& number, const std::string& text) {
    ledra::FileManager& f = ledra::access(folder);
    ASSERT_EQ(f.open(), 0);
    const std::string p = f.file().prefix;
    ledra::RecordBuffer& b = f.buffer();
    // Clears the buffer so no field of the record added before leaks into this one.
    b.blank();
    b.setNumber(p + ":ID", id);
    b.setNumber(p + ":TANGGAL", ledra::dateNumber(2010, 3, day));
    // Minutes and seconds are fixed at 5 and 7, so hour 21 reads back as 21:05:07 in the window.
    b.setNumber(p + ":JAM", ledra::timeNumber(hour, 5, 7));
    b.setText(p + ":NO_HANDPHONE", number);
    b.setText(p + ":TEXT", text);
    // TD is the parity of the ID: ID 1 stores 1, which the first test reads back from the copy.
    b.setNumber(p + ":TD", id % 2);
    // Only sent items carry a reference, "ref" plus the ID, so ID 1 gives "ref1". Only inbox
    // records carry an SMSC.
    if (folder == FileId::SENT_ITEM) b.setText(ledra::SITEM::MSG_REFERENCE, "ref" + std::to_string(id));
    if (folder == FileId::INBOX) b.setText(ledra::INB::SMSC, "+62811000");
    ASSERT_TRUE(f.add().ok());
    (void)f.close();
  }
  // The records of a copy in storage order, as "ID text".
  static std::vector<std::string> copied(FileId copy) {
    std::vector<std::string> out;
    ledra::FileManager& f = ledra::access(copy);
    EXPECT_EQ(f.open(), 0);
    const std::string p = f.file().prefix;
    // When positionStart fails the result stays empty, which is how an empty copy shows. Each
    // successful next() loads the following record into the buffer, and the numeric ID is read as
    // text, e.g. "7 terima".
    if (f.positionStart().ok())
      while (f.next().ok()) out.push_back(f.buffer().text(p + ":ID") + " " + f.buffer().text(p + ":TEXT"));
    (void)f.close();
    return out;
  }
  static ledra::Status copy(const std::string& number) {
    // The two source folders are opened for the length of the call only, around the copy.
    framework::OpenFiles files({FileId::SENT_ITEM, FileId::INBOX});
    return tirva::copyContactMessages(number);
  }
  static std::vector<std::string> rows(QWidget* w, const char* list) {
    auto* view = testsupport::child<framework::RecordListView>(w, list);
    std::vector<std::string> out;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
      QStringList cells;
      // The cells of a row are joined with '|', e.g. "03-03-2010|21:05:07|kirim baru".
      for (int c = 0; c < view->model()->columnCount(); ++c) cells << view->model()->index(r, c).data().toString();
      out.push_back(cells.join('|').toStdString());
    }
    return out;
  }
};

// Only exact matches of the trimmed number are copied: ID 2 is another number, ID 4 another
// spelling of it, and inbox ID 8 only starts with it.
TEST_F(ContactSms, CopiesTheSentAndReceivedSmsOfTheNumberWhole) {
  add(FileId::SENT_ITEM, 1, 1, 9, "+6281111", "kirim satu");
  add(FileId::SENT_ITEM, 2, 2, 9, "+6282222", "orang lain");
  add(FileId::SENT_ITEM, 3, 3, 9, "+6281111 ", "kirim tiga");  // blanks around do not count
  add(FileId::SENT_ITEM, 4, 4, 9, "081111", "lain bentuk");    // another form of the number
  add(FileId::INBOX, 7, 5, 9, "+6281111", "terima");
  add(FileId::INBOX, 8, 6, 9, "+62811112", "mirip");
  // The leading blank of the asked number is ignored, as is the trailing one stored with ID 3.
  ASSERT_TRUE(copy(" +6281111").ok());
  // The copy keeps storage order, 1 before 3, with 2 and 4 left out.
  EXPECT_EQ(copied(FileId::SENT_ITEM_TMP), (std::vector<std::string>{"1 kirim satu", "3 kirim tiga"}));
  EXPECT_EQ(copied(FileId::INBOX_TMP), (std::vector<std::string>{"7 terima"}));

  // Every field comes along.
  ledra::FileManager& tmp = ledra::access(FileId::SENT_ITEM_TMP);
  ASSERT_EQ(tmp.open(), 0);
  // The first copied record is ID 1, added on day 1 at hour 9.
  ASSERT_TRUE(tmp.positionStart().ok() && tmp.next().ok());
  EXPECT_EQ(tmp.buffer().date(ledra::SITEMTMP::TANGGAL), ledra::dateNumber(2010, 3, 1));
  EXPECT_EQ(tmp.buffer().time(ledra::SITEMTMP::JAM), ledra::timeNumber(9, 5, 7));
  EXPECT_EQ(tmp.buffer().text(ledra::SITEMTMP::MSG_REFERENCE), "ref1");
  EXPECT_EQ(tmp.buffer().number(ledra::SITEMTMP::TD), 1);
  (void)tmp.close();

  // A second copy replaces the first.
  ASSERT_TRUE(copy("+6282222").ok());
  // Only ID 2 matches +6282222 and no inbox record does, so the inbox copy is empty instead of
  // keeping the earlier 7.
  EXPECT_EQ(copied(FileId::SENT_ITEM_TMP), (std::vector<std::string>{"2 orang lain"}));
  EXPECT_TRUE(copied(FileId::INBOX_TMP).empty());
  // Removal deletes both copy files.
  tirva::removeContactMessages();
  EXPECT_FALSE(std::filesystem::exists(ledra::glo::SENT_ITEM_TMP.value()));
  EXPECT_FALSE(std::filesystem::exists(ledra::glo::INBOX_TMP.value()));
}

// Sent items are listed newest first: ID 2 on day 3 at hour 21 comes before ID 1 on day 1.
TEST_F(ContactSms, TheWindowShowsBothTabsNewestFirstAndOpensTheDetail) {
  add(FileId::SENT_ITEM, 1, 1, 9, "+6281111", "kirim lama");
  add(FileId::SENT_ITEM, 2, 3, 21, "+6281111", "kirim baru");
  add(FileId::INBOX, 1, 2, 8, "+6281111", "terima");
  ASSERT_TRUE(copy("+6281111").ok());
  std::vector<std::string> sent, inbox;
  QStringList tabs;
  QString caption, text, detail;
  testsupport::runWhenModal([&](QWidget* w) {
    caption = w->windowTitle();
    auto* sheet = testsupport::child<QTabWidget>(w, "SHEET");
    for (int i = 0; i < sheet->count(); ++i) tabs << sheet->tabText(i);
    sent = rows(w, "LIST_SENT_ITEM");
    inbox = rows(w, "LIST_INBOX");
    // The text box shows the highlighted sent item, which is the first row.
    text = testsupport::child<QPlainTextEdit>(w, "SITEMTMP:TEXT")->toPlainText();
    // Switches to the Inbox tab so Detil opens the inbox message rather than a sent one.
    sheet->setCurrentIndex(1);
    // Registered before the click that opens the detail window. It reads the date and time, here
    // 8:05:07 without the leading zero the list shows, and the text.
    testsupport::runWhenModal([&](QWidget* d) {
      detail = testsupport::child<QLineEdit>(d, "LOC:STR_TANGGAL_JAM")->text() + " " +
               testsupport::child<QPlainTextEdit>(d, "LOC:PESAN")->toPlainText();
      testsupport::clickButton(d, "&Keluar");
    });
    testsupport::clickButton(w, " &Detil ");
    // Escape closes the contact window once the detail window has gone.
    QTest::keyClick(w, Qt::Key_Escape);
  });
  // The trailing blank of the number and the leading blank of the name are both trimmed in the
  // caption.
  tirva::SMS_Contact("+6281111 ", " Ani Suryani", 5);
  testsupport::expectNoModalLeft();
  EXPECT_EQ(caption, "SMS Contact - +6281111, Ani Suryani");
  EXPECT_EQ(tabs, (QStringList{" Sent Item ", " Inbox "}));
  EXPECT_EQ(sent, (std::vector<std::string>{"03-03-2010|21:05:07|kirim baru", "01-03-2010|09:05:07|kirim lama"}));
  EXPECT_EQ(inbox, (std::vector<std::string>{"02-03-2010|08:05:07|terima"}));
  EXPECT_EQ(text, "kirim baru");
  EXPECT_EQ(detail, "02-03-2010 8:05:07 terima");
  // Closing the window leaves neither copy open.
  EXPECT_EQ(ledra::access(FileId::SENT_ITEM_TMP).opened(), 0);
  EXPECT_EQ(ledra::access(FileId::INBOX_TMP).opened(), 0);
}

// With no matching SMS both copies are empty, the sent list has no rows, and Detil opens nothing,
// which expectNoModalLeft confirms.
TEST_F(ContactSms, AContactWithoutSmsGivesEmptyListsAndDetilDoesNothing) {
  ASSERT_TRUE(copy("+6289999").ok());
  std::vector<std::string> sent;
  testsupport::runWhenModal([&](QWidget* w) {
    sent = rows(w, "LIST_SENT_ITEM");
    testsupport::clickButton(w, " &Detil ");  // no window opens
    QTest::keyClick(w, Qt::Key_Escape);
  });
  tirva::SMS_Contact("+6289999", "Nobody", 9);
  testsupport::expectNoModalLeft();
  EXPECT_TRUE(sent.empty());
}

}  // namespace
