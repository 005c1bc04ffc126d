// "Mencari Data SMS" driven as a user would: typing a text, ticking
// folders, pressing " &Cari", reading the hits and opening one in full.
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "framework/framework_test_support.h"
#include "support/contact_records.h"
#include "framework/open_files.h"
#include "framework/record_list_view.h"
#include "ledra/globals.h"
#include "quira/search.h"
#include "support/env_var.h"

namespace {

using ledra::FileId;

// One stored SMS: folder, date (y, m, d), time (h, m, s), number, text.
struct Sms {
  // The message's folder, which also picks the file it is stored in.
  FileId folder;
  int y, mo, d, h, mi, s;
  const char* number;
  const char* text;
};

class SearchWindow : public frameworktest::WorkFolder {
 protected:
  // The base folder is set up first, and in TearDown the variable is dropped first, so the two
  // nest in reverse order.
  void SetUp() override {
    frameworktest::WorkFolder::SetUp();
    // The result file's folder: the private temporary folder under it.
    runtime_ = std::make_unique<testsupport::EnvVar>("XDG_RUNTIME_DIR", tmp_.string());
  }
  void TearDown() override {
    runtime_.reset();
    frameworktest::WorkFolder::TearDown();
  }

  // Stores each message in its folder's file, filling a blank record whose field names are built
  // from that file's prefix; ids run 1, 2, ... across all folders, not per folder.
  static void store(const std::vector<Sms>& messages) {
    int id = 0;
    for (const Sms& m : messages) {
      ledra::FileManager& f = ledra::access(m.folder);
      // An ASSERT in a void helper leaves only this helper, not the test, so the rest of the test
      // still runs after a failure here.
      ASSERT_EQ(f.open(), 0);
      const std::string p = f.file().prefix;
      ledra::RecordBuffer& b = f.buffer();
      b.blank();
      b.setNumber(p + ":ID", ++id);
      b.setNumber(p + ":TANGGAL", ledra::dateNumber(m.y, m.mo, m.d));
      b.setNumber(p + ":JAM", ledra::timeNumber(m.h, m.mi, m.s));
      b.setText(p + ":NO_HANDPHONE", m.number);
      // A negative index means the folder has no SMSC field; only folders that have one get the
      // service centre "+62811000".
      if (f.file().fieldIndex("SMSC") >= 0) b.setText(p + ":SMSC", "+62811000");
      b.setText(p + ":TEXT", m.text);
      ASSERT_TRUE(f.add().ok());
      (void)f.close();
    }
  }

  // The rows of the result list as shown: one line per row, cells joined by "|".
  static std::vector<std::string> rows(QWidget* w) {
    auto* list = testsupport::child<framework::RecordListView>(w, "LIST");
    std::vector<std::string> out;
    if (!list) return out;
    QAbstractItemModel* m = list->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
      out.push_back(cells.join('|').toStdString());
    }
    return out;
  }
  static void tick(QWidget* w, std::initializer_list<const char*> boxes) {
    for (const char* b : boxes) testsupport::child<QCheckBox>(w, b)->setChecked(true);
  }
  static void search(QWidget* w, const QString& text) {
    testsupport::typeInto(w, "LOC:DATA_DICARI", text);
    testsupport::clickButton(w, " &Cari");
  }

  // Runs `act` on the window named `name` once it is shown (a window opened
  // from inside another modal window; runWhenModal could take the outer
  // one). Fails the test when it does not appear.
  static void whenShown(const char* name, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    // Shared because the lambda is not mutable; a plain captured int could not be incremented
    // through the copy.
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, name, act = std::move(act)] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        // The window object can exist before it is shown, so a visible window is required.
        if (w->objectName() == name && w->isVisible()) {
          timer->stop();
          // deleteLater, not delete, because this runs inside the timer's own timeout signal.
          timer->deleteLater();
          act(w);
          return;
        }
      }
      if (++*tries > 500) {
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << name << " was not shown";
      }
    });
    timer->start();
  }

  // Held by pointer so it can be created after the base SetUp and destroyed before the base
  // TearDown.
  std::unique_ptr<testsupport::EnvVar> runtime_;
};

// The window must open with an empty 40-character search field, five unticked folder boxes in the
// order Inbox, Sent Item, Draft, Outbox, Trash, and an empty list of six columns.
TEST_F(SearchWindow, ShowsItsControlsEmptyAndUnticked) {
  testsupport::runWhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Mencari Data SMS");
    auto* group = w->findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), " Data yang dicari : ");
    auto* text = testsupport::child<QLineEdit>(w, "LOC:DATA_DICARI");
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(text->maxLength(), 40);
    EXPECT_EQ(text->toolTip(), "teks dalam pesan");
    EXPECT_EQ(testsupport::buttonByText(w, " &Cari")->toolTip(), "Mencari data");
    QStringList boxes;
    for (QCheckBox* b : w->findChildren<QCheckBox*>()) {
      boxes << b->text();
      EXPECT_FALSE(b->isChecked());
    }
    EXPECT_EQ(boxes, (QStringList{" Inbox", " Sent Item", " Draft", " Outbox", " Trash"}));
    auto* sheet = testsupport::child<QTabWidget>(w, "SHEET");
    EXPECT_EQ(sheet->tabText(0), " Hasil Pencarian ");
    EXPECT_EQ(testsupport::child<QLabel>(w, "PROMPT")->text(), "Klik 2x pada pesan untuk melihat informasi lebih detil");
    auto* list = testsupport::child<framework::RecordListView>(w, "LIST");
    QStringList headings;
    for (int c = 0; c < list->model()->columnCount(); ++c)
      headings << list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Tanggal", "Jam", "No. Handphone", "Kontak", "Pesan", "smsc"}));
    // The "smsc" column is in the model but is shown with zero width.
    EXPECT_EQ(list->horizontalHeader()->sectionSize(5), 0);
    EXPECT_EQ(list->model()->rowCount(), 0);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  quira::MENCARI_DATA_SMS();
  testsupport::expectNoModalLeft();
}

// The search is case-sensitive and ignores blanks around the text; hits from every ticked folder
// are listed newest first, with the contact name found by number; with no folder ticked nothing is
// found.
TEST_F(SearchWindow, FindsTheExactTextInTheTickedFoldersNewestFirst) {
  store({{FileId::INBOX, 2010, 3, 25, 9, 30, 5, "+6281111", "Rapat besok jam 9"},
         {FileId::INBOX, 2010, 3, 24, 8, 0, 0, "+6282222", "rapat dibatalkan"},
         {FileId::OUTBOX, 2010, 3, 26, 14, 0, 0, "+6283333", "Undangan Rapat"},
         {FileId::DRAFT, 2010, 3, 20, 7, 5, 9, "+6281111", "Rapat draft"},
         {FileId::SENT_ITEM, 2010, 3, 22, 10, 0, 0, "+6281111", "Rapat terkirim"},
         {FileId::TRASH, 2010, 3, 22, 10, 0, 0, "+6281111", "Rapat terkirim"},
         {FileId::TRASH, 2009, 1, 1, 0, 0, 1, "+6284444", "tidak ada"}});
  testsupport::addContact(1, "Ani", "+6281111");
  std::vector<std::string> found, lower, noFolder;
  testsupport::runWhenModal([&](QWidget* w) {
    tick(w, {"LOC:INBOX", "LOC:SENT_ITEM", "LOC:DRAFT", "LOC:OUTBOX", "LOC:TRASH"});
    search(w, "  Rapat ");  // blanks around the text do not count
    found = rows(w);
    // After a search the focus is expected on the result list.
    EXPECT_TRUE(testsupport::child<framework::RecordListView>(w, "LIST")->hasFocus());
    search(w, "rapat");  // the lower-case word only
    lower = rows(w);
    for (QCheckBox* b : w->findChildren<QCheckBox*>()) b->setChecked(false);
    search(w, "Rapat");
    noFolder = rows(w);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  quira::MENCARI_DATA_SMS();
  // Upper-case "Rapat" only; the copy in Sent Item and in Trash twice; the
  // service centre of Inbox and Trash hits only.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "26-03-2010|14:00:00|+6283333||Undangan Rapat|",
                       "25-03-2010|9:30:05|+6281111|Ani|Rapat besok jam 9|+62811000",
                       "22-03-2010|10:00:00|+6281111|Ani|Rapat terkirim|+62811000",
                       "22-03-2010|10:00:00|+6281111|Ani|Rapat terkirim|",
                       "20-03-2010|7:05:09|+6281111|Ani|Rapat draft|",
                   }));
  // Lower case "rapat" matches only the Inbox message that starts with it; none of the "Rapat"
  // messages match.
  EXPECT_EQ(lower, (std::vector<std::string>{"24-03-2010|8:00:00|+6282222||rapat dibatalkan|+62811000"}));
  EXPECT_TRUE(noFolder.empty());
}

// Trailing blanks of a number do not count: a message whose number ends in
// a blank (a file written by another tool) shows its contact's name, as
// "Detil SMS" finds it, and so does a contact whose number ends in one.
TEST_F(SearchWindow, TrailingBlanksOfANumberStillNameItsContact) {
  // The first number has a trailing blank, and Budi's contact number below has two.
  store({{FileId::INBOX, 2010, 3, 25, 9, 30, 5, "+6281111 ", "Halo dari Ani"},
         {FileId::INBOX, 2010, 3, 24, 9, 30, 5, "+6282222", "Halo dari Budi"}});
  testsupport::addContact(1, "Ani", "+6281111");
  testsupport::addContact(2, "Budi", "+6282222  ");
  std::vector<std::string> found;
  testsupport::runWhenModal([&](QWidget* w) {
    tick(w, {"LOC:INBOX"});
    search(w, "Halo");
    found = rows(w);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  quira::MENCARI_DATA_SMS();
  ASSERT_EQ(found.size(), 2u);
  // Row 0 is the newer message, 25 March.
  EXPECT_NE(found[0].find("|Ani|Halo dari Ani|"), std::string::npos) << found[0];
  EXPECT_NE(found[1].find("|Budi|Halo dari Budi|"), std::string::npos) << found[1];
}

TEST_F(SearchWindow, FoldersAreWrittenInTheirFixedOrder) {
  store({{FileId::SENT_ITEM, 2010, 1, 5, 1, 0, 0, "1", "kata sent"},
         {FileId::TRASH, 2010, 1, 4, 1, 0, 0, "2", "kata trash"},
         {FileId::DRAFT, 2010, 1, 3, 1, 0, 0, "3", "kata draft"},
         {FileId::OUTBOX, 2010, 1, 2, 1, 0, 0, "4", "kata outbox"},
         {FileId::INBOX, 2010, 1, 1, 1, 0, 0, "5", "kata inbox"}});
  // The result file's name must be in the global before the files are opened.
  ledra::glo::HASIL_PENCARIAN = tmp_ / "hasil.tmp";
  framework::OpenFiles files({FileId::HASIL_PENCARIAN, FileId::INBOX, FileId::OUTBOX, FileId::DRAFT, FileId::TRASH,
                              FileId::SENT_ITEM});
  ASSERT_TRUE(files.ok());
  quira::SearchFolders all;
  // Sets every folder flag, so all five folders are searched.
  all.fill(true);
  long hits = 0;
  ASSERT_TRUE(quira::searchMessages("kata", all, hits).ok());
  EXPECT_EQ(hits, 5);
  ledra::FileManager& result = ledra::access(FileId::HASIL_PENCARIAN);
  std::vector<std::string> stored;
  ASSERT_TRUE(result.positionStart().ok());
  while (result.next().ok()) stored.push_back(result.buffer().text(ledra::HSLPENC::TEXT));
  // The folders were stored Sent Item first and Inbox last, but the result file must hold them as
  // Inbox, Outbox, Draft, Trash, Sent Item.
  EXPECT_EQ(stored, (std::vector<std::string>{"kata inbox", "kata outbox", "kata draft", "kata trash", "kata sent"}));

  // A second search replaces the first; an empty text finds nothing.
  ASSERT_TRUE(quira::searchMessages("trash", all, hits).ok());
  // One hit, not six: the second search empties the result file before adding its own hits.
  EXPECT_EQ(hits, 1);
  ASSERT_TRUE(quira::searchMessages("", all, hits).ok());
  long count = -1;
  ASSERT_TRUE(result.count(count).ok());
  // An empty text leaves the result file with no records.
  EXPECT_EQ(count, 0);
}

TEST_F(SearchWindow, AnEmptyTextAsksForOneAndKeepsTheHits) {
  store({{FileId::INBOX, 2010, 3, 25, 9, 30, 5, "+6281111", "halo"}});
  testsupport::Answers answers;
  // The information message asking for a text must be shown exactly as worded.
  answers.expect("Inputkan data yang dicari.", 1).icon = framework::Icon::Information;
  std::vector<std::string> before, after;
  testsupport::runWhenModal([&](QWidget* w) {
    tick(w, {"LOC:INBOX"});
    search(w, "halo");
    before = rows(w);
    search(w, "   ");
    after = rows(w);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  quira::MENCARI_DATA_SMS();
  EXPECT_EQ(before.size(), 1u);
  // A blank search shows the message and must leave the list from the previous search as it was.
  EXPECT_EQ(after, before);
}

// A double click or Enter on a hit opens DETIL_SMS for it; the result file is named
// "<runtime>/tirva/Qz<n>.tmp" with n from 1 to 10000, and it is deleted and every file the window
// used is closed when the window goes.
TEST_F(SearchWindow, ADoubleClickOpensTheHitInFullAndTheResultFileGoesWithTheWindow) {
  store({{FileId::INBOX, 2010, 3, 25, 9, 30, 5, "+6281111", "Rapat besok"}});
  testsupport::addContact(1, "Ani", "+6281111");
  QString detail, name, resultFile;
  bool enterShown = false;
  testsupport::runWhenModal([&](QWidget* w) {
    // The name is read while the window is open, because the file no longer exists after it
    // closes.
    resultFile = QString::fromStdString(ledra::glo::HASIL_PENCARIAN.value());
    tick(w, {"LOC:INBOX"});
    search(w, "Rapat");
    auto* list = testsupport::child<framework::RecordListView>(w, "LIST");
    // Registered before the click: DETIL_SMS opens modally during the double click, and
    // mouseDClick does not return until it closes.
    whenShown("DETIL_SMS", [&](QWidget* d) {
      detail = testsupport::child<QLineEdit>(d, "LOC:STR_TANGGAL_JAM")->text();
      name = testsupport::child<QLineEdit>(d, "LOC:NAMA_KONTAK")->text();
      testsupport::clickButton(d, "&Keluar");
    });
    const QRect cell = list->visualRect(list->model()->index(0, 4));
    // A real double click: a click, then the second press as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // Enter on the hit does the same.
    whenShown("DETIL_SMS", [&](QWidget* d) {
      enterShown = true;
      testsupport::clickButton(d, "&Keluar");
    });
    // The list needs the focus so that Return goes to it and not to " &Cari".
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Escape);
  });
  quira::MENCARI_DATA_SMS();
  EXPECT_EQ(detail, "25-03-2010 9:30:05");
  EXPECT_EQ(name, "Ani");
  EXPECT_TRUE(enterShown);
  const std::string file = resultFile.toStdString();
  const std::string folder = tmp_.string() + "/tirva/Qz";
  EXPECT_EQ(file.rfind(folder, 0), 0u) << file;
  EXPECT_EQ(file.substr(file.size() - 4), ".tmp");
  // stoi reads the digits after "Qz" and stops at ".tmp".
  const int number = std::stoi(file.substr(folder.size()));
  EXPECT_GE(number, 1);
  EXPECT_LE(number, 10000);
  EXPECT_FALSE(std::filesystem::exists(file));
  // Each of these files must be closed again once the window is gone.
  for (FileId f : {FileId::INBOX, FileId::HASIL_PENCARIAN, FileId::CONTACT_ALIAS})
    EXPECT_EQ(ledra::access(f).opened(), 0) << ledra::declaration(f).label;
}

}  // namespace
