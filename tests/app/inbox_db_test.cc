// "Database SMS" driven as a user would: the list over DBSMS with contact
// names, the text of the selected SMS, the date and number locators,
// deleting, and the three composing commands.
#include "inbox_db.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "framework/framework_test_support.h"
#include "support/contact_records.h"
#include "framework/record_list_model.h"
#include "framework/record_list_view.h"

namespace {

using ledra::FileId;
namespace DBS = ledra::DBS;

// One SMS for store(): its date and time parts, and pointers to number and text that must stay
// valid until store() returns.
struct Stored {
  int y, mo, d, h, mi;
  const char* number;
  const char* text;
};

// Each test fills DBSMS and CONTACT before tirva::InboxDB opens the window, and checks what the
// window showed from inside runWhenModal.
class DatabaseWindow : public frameworktest::WorkFolder {
 protected:
  // Writes all rows in one batch on DBSMS and flushes before closing; every SMS gets the same
  // SMSC, which the list's last column shows.
  static void store(const std::vector<Stored>& rows) {
    ledra::FileManager& f = ledra::access(FileId::DBSMS);
    ASSERT_EQ(f.open(), 0);
    ASSERT_TRUE(f.beginBatch().ok());
    for (const Stored& r : rows) {
      // Blanking first keeps fields of the previous row from carrying over.
      f.buffer().blank();
      f.buffer().setDate(DBS::TANGGAL, ledra::dateNumber(r.y, r.mo, r.d));
      f.buffer().setTime(DBS::JAM, ledra::timeNumber(r.h, r.mi, 0));
      f.buffer().setText(DBS::NO_HANDPHONE, r.number);
      f.buffer().setText(DBS::SMSC, "+62811000");
      f.buffer().setText(DBS::TEXT, r.text);
      ASSERT_TRUE(f.add().ok());
    }
    ASSERT_TRUE(f.flush().ok());
    (void)f.close();
  }
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    ledra::FileManager& f = ledra::access(FileId::DBSMS);
    EXPECT_EQ(f.open(), 0);
    // Walks the date-and-time key from its start, so texts come back in that key's order.
    if (f.positionKeyStart(DBS::ITANGGAL_JAM).ok())
      while (f.next().ok()) out.push_back(f.buffer().text(DBS::TEXT));
    (void)f.close();
    return out;
  }
  static framework::RecordListView* list(QWidget* w) { return testsupport::child<framework::RecordListView>(w, "LIST"); }
  static std::string cell(QWidget* w, int row, int column) {
    // The model's displayed value, as the list shows it.
    return list(w)->model()->index(row, column).data().toString().toStdString();
  }
  // The text of the selected SMS (the column "Pesan" of the current row).
  static std::string selectedText(QWidget* w) {
    const int row = list(w)->currentRow();
    // "-" when no row is current, a value none of the tests store.
    return row < 0 ? std::string("-") : cell(w, row, 2);
  }
  // Types a date and leaves the entry with Tab, as the prompt asks.
  static void locate(QWidget* w, const QString& date) {
    testsupport::typeInto(w, "DBS:TANGGAL", date);
    QTest::keyClick(w->findChild<QWidget*>("DBS:TANGGAL"), Qt::Key_Tab);
  }
};

TEST_F(DatabaseWindow, ShowsItsControlsAndAnEmptyDatabase) {
  testsupport::runWhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Database SMS");
    auto* sheet = testsupport::child<QTabWidget>(w, "SHEET");
    ASSERT_EQ(sheet->count(), 2);
    EXPECT_EQ(sheet->tabText(0), " Tanggal");
    EXPECT_EQ(sheet->tabText(1), "Handphone");
    QStringList prompts;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->buddy()) prompts << l->text();
    EXPECT_TRUE(prompts.contains("Untuk mencari tanggal, inputkan tanggal lalu tekan tombol TAB"));
    EXPECT_TRUE(prompts.contains("Untuk mencari No. Handphone, langsung ketik nomor handphone"));
    QStringList headings;
    for (int c = 0; c < list(w)->model()->columnCount(); ++c)
      headings << list(w)->model()->headerData(c, Qt::Horizontal).toString();
    // Column 1 has no heading; the next test shows it holds the time.
    EXPECT_EQ(headings, (QStringList{"Tanggal", "", "Pesan", "No. Handphone", "Kontak", "SMSC"}));
    const std::pair<const char*, const char*> buttons[] = {{" &Reply", "Reply SMS"},
                                                           {" &Forward", "Teruskan SMS"},
                                                           {" &Delete", "Hapus SMS"},
                                                           {" &Send SMS", "Kirim SMS"},
                                                           {" &Keluar", "Keluar dari dialog"}};
    for (const auto& [text, tip] : buttons) {
      // Only buttons found by their text have their tooltip checked.
      if (QAbstractButton* b = testsupport::buttonByText(w, text)) {
        EXPECT_EQ(b->toolTip(), tip) << text;
      }
    }
    EXPECT_EQ(list(w)->model()->rowCount(), 0);
    EXPECT_EQ(testsupport::child<QPlainTextEdit>(w, "DBS:TEXT")->toPlainText(), "");
    testsupport::clickButton(w, " &Keluar");
  });
  tirva::InboxDB({});
  testsupport::expectNoModalLeft();
  // The window is expected to close DBSMS again when it ends.
  EXPECT_EQ(ledra::access(FileId::DBSMS).opened(), 0);
}

TEST_F(DatabaseWindow, ListsNewestFirstWithNamesAndShowsTheSelectedText) {
  // The temporary string's c_str stays valid here, since the temporary lives until store() has
  // returned in the same full expression.
  store({{2010, 3, 24, 8, 0, "+6282222", "kemarin"},
         {2010, 3, 25, 9, 30, "+6281111", "pagi ini"},
         {2010, 3, 25, 17, 0, "+6289999", std::string(1600, 'z').c_str()}});
  testsupport::addContact(1, "Ani", "+6281111");
  testsupport::addContact(2, "Budi", "+6282222");
  std::vector<std::string> rows;
  std::string shownFirst, shownSecond;
  testsupport::runWhenModal([&](QWidget* w) {
    for (int r = 0; r < 3; ++r)
      rows.push_back(cell(w, r, 0) + "|" + cell(w, r, 1) + "|" + cell(w, r, 3) + "|" + cell(w, r, 4) + "|" +
                     cell(w, r, 5));
    // The text pane follows the current row: at first the newest SMS, then row 1 after selectRow.
    auto* text = testsupport::child<QPlainTextEdit>(w, "DBS:TEXT");
    shownFirst = text->toPlainText().toStdString();
    list(w)->selectRow(1);
    shownSecond = text->toPlainText().toStdString();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  tirva::InboxDB({});
  // Newest first; the contact column is empty for a number no contact holds, and the SMSC column
  // shows the value store() writes.
  EXPECT_EQ(rows, (std::vector<std::string>{"25-03-2010|17:00:00|+6289999||+62811000",
                                            "25-03-2010|09:30:00|+6281111|Ani|+62811000",
                                            "24-03-2010|08:00:00|+6282222|Budi|+62811000"}));
  EXPECT_EQ(shownFirst, std::string(1600, 'z'));  // whole, not the list's cut
  EXPECT_EQ(shownSecond, "pagi ini");
}

TEST_F(DatabaseWindow, ADateTypedOnTheDateTabFindsThatDayOrTheNextOlder) {
  store({{2010, 3, 20, 8, 0, "1", "dua puluh"},
         {2010, 3, 25, 9, 0, "1", "pagi 25"},
         {2010, 3, 25, 18, 0, "1", "sore 25"},
         {2010, 3, 27, 7, 0, "1", "dua tujuh"}});
  testsupport::Answers answers;
  answers.expect("Tanggal tidak dikenal.\nTulis tanggal sebagai hari-bulan-tahun, misalnya 25-03-2010.", 1);
  // Traced with SMS on the 20th, the 25th (two) and the 27th, newest first: 26-03 has no SMS so
  // the 25th's newest, "sore 25", is taken, 01-04 is newer than all so the newest is taken, and
  // 01-01-2000 falls back to the oldest.
  struct Case {
    const char* typed;
    const char* selected;
  } cases[] = {
      {"25-03-2010", "sore 25"},   // the first SMS of the day, newest first
      {"26-03-2010", "sore 25"},   // no SMS that day: the next older
      {"1/4/10", "dua tujuh"},     // newer than all: the newest
      {"21.03.2010", "dua puluh"},
      {"01-01-2000", "dua puluh"},  // older than all: the oldest
  };
  std::vector<std::string> found;
  std::string afterSort, afterBadDate;
  testsupport::runWhenModal([&](QWidget* w) {
    for (const Case& c : cases) {
      // Starting from row 1 each time shows the locator moved the selection rather than leaving
      // it.
      list(w)->selectRow(1);
      locate(w, c.typed);
      found.push_back(selectedText(w));
    }
    // Sorted by another column, the locator goes back to the date order.
    list(w)->model()->sort(2, Qt::AscendingOrder);
    locate(w, "20-03-2010");
    afterSort = selectedText(w);
    // 31 February is not a date: the single expected message is shown and the selection stays on
    // "dua puluh".
    locate(w, "31-02-2010");
    afterBadDate = selectedText(w);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  tirva::InboxDB({});
  ASSERT_EQ(found.size(), std::size(cases));
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], cases[i].selected) << cases[i].typed;
  EXPECT_EQ(afterSort, "dua puluh");
  EXPECT_EQ(afterBadDate, "dua puluh");  // nothing moved
}

// An archive larger than the list's first step: the locator finds a day
// beyond the rows listed at first, and the list then holds them all.
TEST_F(DatabaseWindow, ADateOlderThanTheFirstRowsListedIsFound) {
  // 300 days more than the list takes in at first, so with newest first the early days are not
  // among the rows first listed.
  constexpr int kDays = framework::RecordListModel::kListedAtOnce + 300;
  std::vector<std::string> texts;
  std::vector<Stored> rows;
  // reserve keeps push_back from reallocating texts, which would leave the earlier c_str pointers
  // in rows dangling.
  texts.reserve(kDays);  // the texts outlive `rows`, which points into them
  const std::int32_t first = ledra::dateNumber(2010, 1, 1);
  for (int day = 0; day < kDays; ++day) {
    const ledra::CivilDate c = ledra::civilDate(first + day);
    texts.push_back("hari " + std::to_string(day));
    rows.push_back({c.year, c.month, c.day, 9, 0, "1", texts.back().c_str()});
  }
  store(rows);
  const ledra::CivilDate old = ledra::civilDate(first + 5);
  // Written without leading zeros, e.g. day first+5 gives "6-1-2010".
  const QString typed = QString("%1-%2-%3").arg(old.day).arg(old.month).arg(old.year);
  std::string found;
  int listed = 0;
  testsupport::runWhenModal([&](QWidget* w) {
    locate(w, typed);
    found = selectedText(w);
    listed = list(w)->model()->rowCount();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  tirva::InboxDB({});
  EXPECT_EQ(found, "hari 5");
  // Finding the old day brought all rows into the list.
  EXPECT_EQ(listed, kDays);
}

// Taking in the rest of a large archive after the first paint moves neither
// the keyboard focus nor the highlighted SMS.
TEST_F(DatabaseWindow, ListingTheRestKeepsTheFocusAndTheHighlightedSms) {
  constexpr int kAll = framework::RecordListModel::kListedAtOnce + 300;
  std::vector<std::string> texts;
  std::vector<Stored> rows;
  // As above, reserve keeps the c_str pointers taken below valid.
  texts.reserve(kAll);
  for (int i = 0; i < kAll; ++i) {
    texts.push_back("arsip " + std::to_string(i));
    // All rows share one date and time.
    rows.push_back({2010, 1, 1, 9, 0, "1", texts.back().c_str()});
  }
  store(rows);
  int after = 0;
  std::string highlighted, shown;
  bool entryFocused = false;
  testsupport::runWhenModal([&](QWidget* w) {
    // The window may have painted already; either way the rest is listed
    // once the events are handled.
    (void)list(w)->grab();
    // grab() paints the list, and processEvents then handles whatever listing was queued.
    QCoreApplication::processEvents();
    after = list(w)->model()->rowCount();
    highlighted = selectedText(w);
    shown = testsupport::child<QPlainTextEdit>(w, "DBS:TEXT")->toPlainText().toStdString();
    entryFocused = QApplication::focusWidget() == w->findChild<QWidget*>("DBS:TANGGAL");
    QTest::keyClick(w, Qt::Key_Escape);
  });
  tirva::InboxDB({});
  EXPECT_EQ(after, kAll);
  EXPECT_EQ(highlighted, "arsip 0");  // equal date and time: storage order
  EXPECT_EQ(shown, "arsip 0");
  // The keyboard focus is expected to stay on the date entry after the rest is listed.
  EXPECT_TRUE(entryFocused);
}

// The date is checked on Enter or Tab in its entry only: a click elsewhere
// or Esc leaves an unreadable date without a message.
TEST_F(DatabaseWindow, AnUnreadableDateIsToldOnEnterOrTabOnly) {
  store({{2010, 3, 20, 8, 0, "1", "dua puluh"}, {2010, 3, 25, 9, 0, "1", "pagi 25"}});
  testsupport::Answers answers;
  // Two messages are expected, one for Enter and one for Tab; the click and Esc below must add
  // none.
  answers.expect("Tanggal tidak dikenal.\nTulis tanggal sebagai hari-bulan-tahun, misalnya 25-03-2010.", 1);
  answers.expect("Tanggal tidak dikenal.\nTulis tanggal sebagai hari-bulan-tahun, misalnya 25-03-2010.", 1);
  bool keptOnEnter = false, keptOnTab = false, leftByClick = false;
  testsupport::runWhenModal([&](QWidget* w) {
    auto* date = w->findChild<QWidget*>("DBS:TANGGAL");
    testsupport::typeInto(w, "DBS:TANGGAL", "31-02-2010");
    // Sends the key to whichever widget has focus, here the date entry.
    testsupport::pressOnFocused(Qt::Key_Return);  // told, stays
    keptOnEnter = date->hasFocus();
    testsupport::pressOnFocused(Qt::Key_Tab);  // told, stays
    keptOnTab = date->hasFocus();
    QTest::mouseClick(list(w)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));  // nothing told
    leftByClick = !date->hasFocus();
    testsupport::typeInto(w, "DBS:TANGGAL", "99-99-99");
    testsupport::pressOnFocused(Qt::Key_Escape);  // closes, nothing told
  });
  tirva::InboxDB({});
  testsupport::expectNoModalLeft();
  EXPECT_TRUE(keptOnEnter);
  EXPECT_TRUE(keptOnTab);
  EXPECT_TRUE(leftByClick);
}

TEST_F(DatabaseWindow, DigitsOnTheNumberTabNarrowTheList) {
  store({{2010, 3, 20, 8, 0, "+6281111", "a"}, {2010, 3, 21, 8, 0, "+6282222", "b"},
         {2010, 3, 22, 8, 0, "+6281234", "c"}});
  int typed = -1, other = -1, back = -1;
  testsupport::runWhenModal([&](QWidget* w) {
    auto* sheet = testsupport::child<QTabWidget>(w, "SHEET");
    sheet->setCurrentIndex(1);
    // Two of the three numbers contain "6281", one contains "2222"; switching back to the date tab
    // lists all three again.
    testsupport::typeInto(w, "DBS:NO_HANDPHONE", "6281");  // narrows as typed
    typed = list(w)->model()->rowCount();
    testsupport::typeInto(w, "DBS:NO_HANDPHONE", "2222");
    other = list(w)->model()->rowCount();
    sheet->setCurrentIndex(0);
    back = list(w)->model()->rowCount();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  tirva::InboxDB({});
  EXPECT_EQ(typed, 2);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(back, 3);
}

TEST_F(DatabaseWindow, DeleteAsksAndRemovesOnlyTheSelectedSms) {
  store({{2010, 3, 20, 8, 0, "1", "sama"}, {2010, 3, 20, 8, 0, "1", "sama"}, {2010, 3, 21, 8, 0, "1", "lain"}});
  // Answers in order: "&Tidak" (button 2) for the first Delete, then button 1 for the other two.
  testsupport::Answers answers;
  answers.expect("Hapus SMS ini dari Database SMS ?", 2).buttons = "&Ya|&Tidak";
  answers.expect("Hapus SMS ini dari Database SMS ?", 1);
  answers.expect("Hapus SMS ini dari Database SMS ?", 1);
  testsupport::runWhenModal([&](QWidget* w) {
    // Newest first the rows are "lain", "sama", "sama"; row 1 is one of the two equal SMS.
    list(w)->selectRow(1);
    testsupport::clickButton(w, " &Delete");  // Tidak: kept
    testsupport::clickButton(w, " &Delete");  // one of the two equal SMS
    EXPECT_EQ(list(w)->model()->rowCount(), 2);
    // After that delete the rows are "lain" and "sama", so row 0 removes "lain" and one "sama"
    // stays.
    list(w)->selectRow(0);
    testsupport::clickButton(w, " &Delete");
    EXPECT_EQ(list(w)->model()->rowCount(), 1);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  tirva::InboxDB({});
  // Of the two equal SMS exactly one record is left in DBSMS.
  EXPECT_EQ(texts(), (std::vector<std::string>{"sama"}));
}

TEST_F(DatabaseWindow, ReplyForwardAndSendOpenTheComposer) {
  store({{2010, 3, 20, 8, 0, "+6281111", "isi pesan"}});
  std::vector<std::pair<std::string, std::string>> composed;
  testsupport::runWhenModal([&](QWidget* w) {
    testsupport::clickButton(w, " &Reply");
    testsupport::clickButton(w, " &Forward");
    testsupport::clickButton(w, " &Send SMS");
    QTest::keyClick(w, Qt::Key_Escape);
  });
  // The composer callback gets (text, number): Reply passes the number only, Forward the text and
  // number, Send SMS neither.
  tirva::InboxDB([&](const std::string& text, const std::string& number) { composed.emplace_back(text, number); });
  EXPECT_EQ(composed, (std::vector<std::pair<std::string, std::string>>{
                          {"", "+6281111"}, {"isi pesan", "+6281111"}, {"", ""}}));
}

TEST(TypedDate, ReadsDayMonthYear) {
  // Cases: "-", "/" and "." separators, surrounding spaces, year 10 read as 2010, 29 February only
  // in a leap year; year-first order, a missing year, day 32 and words give no date.
  struct Case {
    const char* text;
    int y, m, d;  // 0: no date
  } cases[] = {{"25-03-2010", 2010, 3, 25}, {"5/3/2010", 2010, 3, 5},  {" 05.03.10 ", 2010, 3, 5},
               {"29-02-2012", 2012, 2, 29}, {"29-02-2010", 0, 0, 0},   {"32-01-2010", 0, 0, 0},
               {"2010-03-25", 0, 0, 0},     {"25-03", 0, 0, 0},        {"besok", 0, 0, 0}};
  for (const Case& c : cases) {
    const std::optional<std::int32_t> d = tirva::typedDate(QString::fromUtf8(c.text));
    if (c.y == 0) {
      EXPECT_FALSE(d) << c.text;
    } else {
      EXPECT_EQ(d, ledra::dateNumber(c.y, c.m, c.d)) << c.text;
    }
  }
}

}  // namespace
