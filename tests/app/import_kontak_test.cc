// Import_Kontak and Lihat_File_CSV headless: the window's controls and
// choices, files as spreadsheets write them (Windows-1252 with CR LF and
// Ctrl-Z, UTF-8 with a byte-order mark, ";" of the Indonesian locale, UTF-16
// "Unicode text" with tabs, quotes and line breaks, short rows), replace and
// skip, the group, the counts, files that are not CSV, and the batch that
// keeps all or nothing.
#include "import_kontak.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <tuple>

#include "app_test_support.h"
#include "framework/file_dialogs.h"
#include "framework/help.h"
#include "import_kontak_batch.h"
#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "support/contact_records.h"
#include "support/file_size_limit.h"
#include "support/gui.h"
#include "support/temp_dir.h"

namespace {

using ledra::FileId;
namespace CON = ledra::CON;
namespace GRPKONT = ledra::GRPKONT;

// name, address, number, group
using Contact = std::tuple<std::string, std::string, std::string, long>;

// Takes the record layer's error messages, keeping each as "title: text" and answering with the
// default button so nothing waits for a user; tests expect it to stay empty.
class RecordingDisplay : public ledra::ErrorDisplay {
 public:
  int message(const std::string& text, const std::string& title, ledra::Icon, const std::string&,
              int defaultButton) override {
    shown.push_back(title + ": " + text);
    return defaultButton;
  }
  // Does nothing, so a reported error does not end the test run.
  void endProgram() override {}
  std::vector<std::string> shown;
};

// Builds UTF-16 little-endian bytes: the byte-order mark FF FE, then each byte followed by a zero
// byte, which is right for Latin-1 text; e.g. "Ab" gives FF FE 41 00 62 00.
std::string utf16le(const std::string& latin1) {
  std::string out = "\xFF\xFE";
  for (const char c : latin1) {
    out += c;
    out += '\0';
  }
  return out;
}

class ImportKontakTest : public apptest::ProgramFolderTest {
 protected:
  ImportKontakTest() : ProgramFolderTest("tirva-import") {}
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Installed before any test code runs and removed in TearDown before the base fixture's
    // TearDown, in reverse order of setting.
    ledra::globalErrors().setDisplay(&display_);
    // Every file-dialog request is recorded; the dialog returns chosen_, and an empty chosen_ acts
    // as a cancelled dialog.
    previousDialog_ = framework::setFileDialogHandler([this](const framework::FileDialogRequest& r) {
      dialogs_.push_back(r);
      return chosen_;
    });
    previousHelp_ = framework::setHelpHandler([this](const QString& t) { topics_ << t; });
  }
  void TearDown() override {
    framework::setFileDialogHandler(previousDialog_);
    framework::setHelpHandler(previousHelp_);
    ledra::globalErrors().setDisplay(nullptr);
    ProgramFolderTest::TearDown();
  }

  std::string csv(const std::string& bytes, const std::string& name = "kontak.csv") {
    // The name may hold subfolders, which must already exist under home_.
    const std::string path = home_ / name;
    testsupport::writeFile(path, bytes);
    return path;
  }

  // Every contact by CON:NO: (no, name, address, number, group).
  static std::vector<std::pair<long, Contact>> contacts() {
    std::vector<std::pair<long, Contact>> out;
    ledra::FileManager& f = ledra::access(FileId::CONTACT);
    EXPECT_EQ(f.open(), 0);
    if (f.positionKeyStart(CON::PRIMARYKEY).ok()) {
      while (f.next().ok()) {
        const ledra::RecordBuffer& b = f.buffer();
        out.push_back({static_cast<long>(b.number(CON::NO)),
                       {b.text(CON::NAMA), b.text(CON::ALAMAT), b.text(CON::NO_HANDPHONE),
                        static_cast<long>(b.number(CON::KODE_GRUP))}});
      }
    }
    (void)f.close();
    // Sorted by CON:NO only, so results read in contact-number order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
  }
  static std::vector<Contact> contactValues() {
    std::vector<Contact> out;
    // Drops the contact numbers but keeps their order.
    for (const auto& [no, c] : contacts()) out.push_back(c);
    return out;
  }

  // Opens the window, sets the path, the option and the group, presses
  // "I&mport" and closes the window.
  void importWith(const std::string& path, char option = 'L', const QString& group = {}) {
    // Scheduled before Import_Kontak, which blocks until the window is closed; the clicks import
    // once and then close.
    testsupport::runWhenModal([&](QWidget* w) {
      testsupport::typeInto(w, "LOC:STR_PATH_FILE", QString::fromStdString(path));
      // Any option other than 'G' checks OPTION_L.
      testsupport::child<QRadioButton>(w, option == 'G' ? "OPTION_G" : "OPTION_L")->setChecked(true);
      // With the default null group the combo box is left as the window set it.
      if (!group.isNull()) testsupport::child<QComboBox>(w, "LOC:NAMA_GRUP")->setCurrentText(group);
      testsupport::clickButton(w, "I&mport");
      testsupport::clickButton(w, "&Keluar");
    });
    tirva::Import_Kontak();
    testsupport::expectNoModalLeft();
  }

  RecordingDisplay display_;
  QString chosen_;
  std::vector<framework::FileDialogRequest> dialogs_;
  QStringList topics_;
  framework::FileDialogHandler previousDialog_;
  framework::HelpHandler previousHelp_;
};

QString done(long added, long replaced, long skipped) {
  // E.g. done(2, 0, 2) gives "...Kontak baru: 2, diganti: 0, dilewati: 2."
  return QStringLiteral("Import data kontak telah selesai.\nKontak baru: %1, diganti: %2, dilewati: %3.")
      .arg(added)
      .arg(replaced)
      .arg(skipped);
}

TEST_F(ImportKontakTest, TheWindowItsTextsChoicesAndGroups) {
  testsupport::addGroup(2, "Kantor");
  testsupport::addGroup(1, "Keluarga");
  // The first " &Cari" press gets this path from the recorded file dialog.
  chosen_ = QString::fromStdString(home_ / "dipilih.csv");
  testsupport::runWhenModal([&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Import Data Kontak");
    QStringList labels;
    for (QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
    for (const char* text : {"Dialog ini akan membantu anda melakukan import data kontak dalam format CSV.",
                             "Susunan kolom pada file CSV adalah Nama, Alamat, No HP.",
                             "Untuk informasi lebih lanjut tekan F1"})
      EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_TRUE(testsupport::child<QRadioButton>(w, "OPTION_L")->isChecked());  // "L" first
    auto* group = testsupport::child<QComboBox>(w, "LOC:NAMA_GRUP");
    ASSERT_EQ(group->count(), 3);  // none, then the groups in storage order
    EXPECT_EQ(group->itemText(1), "Kantor");
    EXPECT_EQ(group->itemText(2), "Keluarga");
    auto* path = testsupport::child<QLineEdit>(w, "LOC:STR_PATH_FILE");
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->text() == " Letak &File CSV : ") {
        EXPECT_EQ(l->buddy(), path);
      }
    testsupport::clickButton(w, " &Cari");
    EXPECT_EQ(path->text(), chosen_);
    chosen_.clear();  // cancelled: the path stays
    testsupport::clickButton(w, " &Cari");
    EXPECT_EQ(path->text(), QString::fromStdString(home_ / "dipilih.csv"));
    testsupport::pressKey(w, Qt::Key_F1);
    testsupport::clickButton(w, "&Keluar");
  });
  tirva::Import_Kontak();
  // One request per " &Cari" press, including the cancelled one.
  ASSERT_EQ(dialogs_.size(), 2u);
  EXPECT_EQ(dialogs_[0].caption, "Pilih File CSV");
  EXPECT_TRUE(dialogs_[0].filter.startsWith("Comma Separated Values (*.CSV"));
  EXPECT_EQ(topics_, QStringList{"ImportKontak.htm"});
}

TEST_F(ImportKontakTest, SkipAddsNewNumbersOnlyAndReplaceRewritesTheMatches) {
  testsupport::addGroup(3, "Kantor");
  testsupport::addContact(7, "Lama", "0812");
  // Traced for 'L' with group Kantor: Budi's 0812 matches contact 7 and is skipped, the heading
  // row is added as 8, Ani as 9, and Ani Dua is skipped because Ani's 0813 was just added, so rows
  // added earlier in the same import count as stored: 2 new, 2 skipped.
  const std::string path = csv("Nama,Alamat,No HP\r\nBudi,Bandung,0812\r\nAni,Bogor,0813\r\nAni Dua,Depok,0813\r\n");
  {
    testsupport::Answers answers;
    answers.expect(done(2, 0, 2), 1).icon = framework::Icon::Information;
    importWith(path, 'L', "Kantor");
  }
  // The heading line is a contact too; numbers go on from the highest.
  EXPECT_EQ(contacts(), (std::vector<std::pair<long, Contact>>{{7, {"Lama", "", "0812", 0}},
                                                              {8, {"Nama", "Alamat", "No HP", 3}},
                                                              {9, {"Ani", "Bogor", "0813", 3}}}));
  {
    testsupport::Answers answers;
    // Run again, all four rows now match stored numbers.
    answers.expect(done(0, 0, 4), 1);
    importWith(path, 'L');
  }
  EXPECT_EQ(contacts().size(), 3u);
  {
    testsupport::Answers answers;
    // With 'G' each match is rewritten instead: Budi over 7, the heading over 8, then Ani and Ani
    // Dua both over 9, the later row winning, with group 0 since none is chosen.
    answers.expect(done(0, 4, 0), 1);
    importWith(path, 'G');  // no group chosen: out of their group
  }
  EXPECT_EQ(contacts(), (std::vector<std::pair<long, Contact>>{{7, {"Budi", "Bandung", "0812", 0}},
                                                              {8, {"Nama", "Alamat", "No HP", 0}},
                                                              {9, {"Ani Dua", "Depok", "0813", 0}}}));
}

// One spreadsheet export: a label for the failure output, the file's bytes and the contacts
// expected in CON:NO order.
struct FormatCase {
  const char* label;
  std::string bytes;
  std::vector<Contact> expected;
};

class ImportKontakFormats : public ImportKontakTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ImportKontakFormats, EachRowBecomesItsContact) {
  testsupport::Answers answers;
  // Every row of each case is expected to be added, none replaced or skipped.
  answers.expect(done(static_cast<long>(GetParam().expected.size()), 0, 0), 1);
  importWith(csv(GetParam().bytes));
  EXPECT_EQ(contactValues(), GetParam().expected) << GetParam().label;
}

// Case by case: the single byte in the first name is expected back as UTF-8 and the trailing
// Ctrl-Z adds no row; a quoted line break stays in the address and a row with two fields gets an
// empty number; with semicolons the commas stay inside the address; the UTF-16 file is split at
// tabs.
INSTANTIATE_TEST_SUITE_P(
    Spreadsheets, ImportKontakFormats,
    ::testing::Values(
        FormatCase{"Excel: Windows-1252, CR LF, doubled quotes, Ctrl-Z",
                   "Jos\xE9,\"Jl. \"\"Mawar\"\", 5\",0812\r\nAni,,0813\r\n\x1A",
                   {{"Jos\xC3\xA9", "Jl. \"Mawar\", 5", "0812", 0}, {"Ani", "", "0813", 0}}},
        FormatCase{"UTF-8 with a byte-order mark, line break in quotes, short rows",
                   "\xEF\xBB\xBFWayan,\"Ubud\nBali\",0819\nDewi,Denpasar\n",
                   {{"Wayan", "Ubud\nBali", "0819", 0}, {"Dewi", "Denpasar", "", 0}}},
        FormatCase{"Indonesian locale: semicolons, commas inside addresses",
                   "Budi;Jl. Merdeka 5, Bandung;0812\r\nAni;;0813\r\n",
                   {{"Budi", "Jl. Merdeka 5, Bandung", "0812", 0}, {"Ani", "", "0813", 0}}},
        FormatCase{"Unicode text: UTF-16 with tabs", utf16le("Budi\tBogor, Jabar\t0812\r\nAni\t\t0813\r\n"),
                   {{"Budi", "Bogor, Jabar", "0812", 0}, {"Ani", "", "0813", 0}}}));

// "Putu" has no number: it matches "Dewi", stored without one, and is skipped.
TEST_F(ImportKontakTest, ARowWithoutANumberMatchesAContactWithoutOne) {
  testsupport::Answers answers;
  // Dewi is added with an empty number, then Putu's empty number matches it: 1 new, 1 skipped.
  answers.expect(done(1, 0, 1), 1);
  importWith(csv("Dewi,Denpasar\r\nPutu\r\n"));
  EXPECT_EQ(contactValues(), (std::vector<Contact>{{"Dewi", "Denpasar", "", 0}}));
}

TEST_F(ImportKontakTest, LongNumbersAndNamesAreCutToTheirFields) {
  const std::string number40(40, '1');
  const std::string emoji = "\xF0\x9F\x98\x8A";  // one character, four bytes
  std::string name;
  // 35 characters of four bytes each, 140 bytes in all.
  for (int i = 0; i < 35; ++i) name += emoji;
  testsupport::Answers answers;
  answers.expect(done(1, 0, 0), 1);
  importWith(csv(name + ",Jl. A," + number40 + "\r\n"));
  std::string name30;
  for (int i = 0; i < 30; ++i) name30 += emoji;
  // The name is cut to 30 whole characters, 120 bytes, so the cut counts characters rather than
  // bytes; the 40-digit number is cut to 15.
  EXPECT_EQ(contactValues(), (std::vector<Contact>{{name30, "Jl. A", std::string(15, '1'), 0}}));
}

// A file the import turns down, with the start of the expected message.
struct RefusedCase {
  const char* label;
  std::string bytes;  // empty: no file at all
  QString messageStart;
};

class ImportKontakRefused : public ImportKontakTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ImportKontakRefused, WithAReasonAndNothingWritten) {
  testsupport::addContact(1, "Budi", "0812");
  // With empty bytes the path names a file that is never written.
  const std::string path = GetParam().bytes.empty() ? home_ / "hilang.csv" : csv(GetParam().bytes, "data.csv");
  testsupport::Answers answers;
  // The expected text is the reason line, the path, and for the case whose bytes start with 'P'
  // only, a hint to save the file as CSV first.
  answers.expect(GetParam().messageStart + "\n" + QString::fromStdString(path) +
                     (GetParam().bytes.empty() || GetParam().bytes[0] != 'P' ? QString() :
                      QStringLiteral("\nSimpan dulu sebagai CSV dari program spreadsheet tersebut, lalu import file CSV-nya.")),
                 1)
      .icon = framework::Icon::Warning;
  importWith(path);
  EXPECT_EQ(contactValues(), (std::vector<Contact>{{"Budi", "", "0812", 0}})) << GetParam().label;
  // The refusal is shown through the window's own message, not through the record layer's error
  // display.
  EXPECT_TRUE(display_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportKontakRefused,
    ::testing::Values(
        RefusedCase{"missing", "", "File CSV tidak ditemukan:"},
        RefusedCase{"xlsx", std::string("PK\x03\x04\x14\0\x06\0", 8) + "[Content_Types].xml",
                    "File ini adalah file spreadsheet (Excel atau LibreOffice), bukan file CSV:"},
        RefusedCase{"binary junk", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\x03\0>\0", 16),
                    "File ini bukan file teks, sehingga tidak dapat dibaca sebagai CSV:"}));

// A failure in the middle of the batch undoes what the batch did so far.
TEST_F(ImportKontakTest, ARolledBackBatchLeavesContactAsItWas) {
  testsupport::addContact(1, "Budi", "0812", 2);
  ledra::FileManager& f = ledra::access(FileId::CONTACT);
  ASSERT_EQ(f.open(), 0);
  {
    // The batch runs while CONTACT is held open here, and its scope ends before the close below.
    tirva::ContactImportBatch batch;
    ASSERT_TRUE(batch.begin().ok());
    ASSERT_TRUE(batch.add("Ani", "Bogor", "0813", 0).ok());
    ASSERT_TRUE(batch.findByNumber("0812"));
    ASSERT_TRUE(batch.replaceFound("Budi Baru", "Depok", 0).ok());
    // The number is found again after the first replace, so replacing twice inside one batch works
    // on the same record.
    ASSERT_TRUE(batch.findByNumber("0812"));
    ASSERT_TRUE(batch.replaceFound("Budi Lagi", "", 5).ok());
    // Rolling back has to undo the add and both replaces together.
    EXPECT_TRUE(batch.rollBack().ok());
  }
  (void)f.close();
  EXPECT_EQ(contactValues(), (std::vector<Contact>{{"Budi", "", "0812", 2}}));
}

// A path longer than the record layer's file name, chosen in the file
// dialog, is refused whole with its reason, never cut.
TEST_F(ImportKontakTest, ALongChosenPathIsRefusedWholeWithItsReason) {
  // Two 120-character folders under home_ make the full path longer than 254 characters, which the
  // assert below checks.
  const std::string dir = (home_.path() / std::string(120, 'd') / std::string(120, 'e')).string();
  std::filesystem::create_directories(dir);
  const std::string path = csv("Ani,Bogor,0813\r\n", std::string(120, 'd') + "/" + std::string(120, 'e') + "/kontak.csv");
  ASSERT_GT(path.size(), 254u);
  chosen_ = QString::fromStdString(path);
  testsupport::Answers answers;
  answers
      .expect(QStringLiteral("Letak file CSV terlalu panjang (lebih dari 254 karakter):\n%1\n"
                             "Pindahkan file ke folder dengan nama yang lebih pendek.")
                  .arg(chosen_),
              1)
      .icon = framework::Icon::Warning;
  QString shown;
  testsupport::runWhenModal([&](QWidget* w) {
    testsupport::clickButton(w, " &Cari");
    // Read right after " &Cari", before Import, to show the path is put in whole.
    shown = testsupport::child<QLineEdit>(w, "LOC:STR_PATH_FILE")->text();
    testsupport::clickButton(w, "I&mport");
    testsupport::clickButton(w, "&Keluar");
  });
  tirva::Import_Kontak();
  EXPECT_EQ(shown, chosen_);
  // The refused import writes nothing.
  EXPECT_TRUE(contacts().empty());
}

// The disk fills up while the import is written: nothing of it is kept, the
// contacts are exactly as before, and once there is room the same import
// in the same window is written whole.
TEST_F(ImportKontakTest, AFullDiskMidwayKeepsNoneOfTheImport) {
  testsupport::addContact(1, "Budi", "0812", 2, "Bandung");
  const auto before = contacts();
  // 2000 new rows with distinct numbers 08100000 to 08101999, then one row whose number matches
  // Budi's, so the second import ends with 2000 new and 1 replaced.
  std::string rows;
  for (int i = 0; i < 2000; ++i) rows += "Kontak " + std::to_string(i) + ",Jalan " + std::to_string(i) + ",08" +
                                         std::to_string(100000 + i) + "\r\n";
  rows += "Budi Baru,Depok,0812\r\n";
  const std::string path = csv(rows);
  framework::ScriptedAnswers answers;
  std::vector<std::pair<long, Contact>> afterFailure;
  testsupport::runWhenModal([&](QWidget* w) {
    testsupport::typeInto(w, "LOC:STR_PATH_FILE", QString::fromStdString(path));
    testsupport::child<QRadioButton>(w, "OPTION_G")->setChecked(true);
    // CONTACT is in use already: the disk fills up under the import's
    // writes, not under the file's opening (which the record layer reports).
    ASSERT_EQ(ledra::access(FileId::CONTACT).useFile(), 0);
    {
      // The size limit holds only for the first Import click; it ends with this scope.
      testsupport::FileSizeLimit full(4096);
      testsupport::clickButton(w, "I&mport");
    }
    // Read while the window is still open, between the failed import and the retried one.
    afterFailure = contacts();
    testsupport::clickButton(w, "I&mport");
    testsupport::clickButton(w, "&Keluar");
  });
  tirva::Import_Kontak();
  testsupport::expectNoModalLeft();
  // One failure message and one completion message.
  ASSERT_EQ(answers.shown().size(), 2u);
  EXPECT_TRUE(answers.shown()[0].text.startsWith("Import data kontak gagal, data kontak tidak diubah.\n"))
      << answers.shown()[0].text.toStdString();
  EXPECT_EQ(answers.shown()[1].text, done(2000, 1, 0));
  EXPECT_EQ(afterFailure, before);
  // Budi replaced plus the 2000 new contacts.
  EXPECT_EQ(contacts().size(), 2001u);
  EXPECT_TRUE(display_.shown.empty()) << display_.shown.front();  // no lost batch reported at closing
}

TEST_F(ImportKontakTest, ThePreviewShowsTheRowsTheFormatAndSorts) {
  // Three semicolon rows; the third has an empty address and number.
  const std::string path = csv("Budi;Bandung;0812\r\nani;Bogor;0813\r\nCici;;\r\n");
  testsupport::runWhenModal([&](QWidget* w) {
    testsupport::typeInto(w, "LOC:STR_PATH_FILE", QString::fromStdString(path));
    testsupport::runWhenModal([&](QWidget* preview) {
      EXPECT_EQ(preview->windowTitle(), "File CSV");
      // The expected format line names the encoding, the separator and the row count.
      EXPECT_EQ(testsupport::child<QLabel>(preview, "FORMAT")->text(),
                "Pengodean: UTF-8, pemisah kolom: titik koma (;), 3 baris");
      EXPECT_EQ(testsupport::child<QLabel>(preview, "PROMPT")->text(), "Tekan ESC untuk keluar dari dialog");
      auto* list = testsupport::child<QTableView>(preview, "LIST");
      QAbstractItemModel* m = list->model();
      ASSERT_EQ(m->rowCount(), 3);
      EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "No. HP");
      EXPECT_EQ(m->index(0, 0).data().toString(), "Budi");  // file order
      EXPECT_EQ(m->index(2, 2).data().toString(), "");
      list->horizontalHeader()->sectionClicked(0);
      // Sorting the name column ascending puts "ani" before "Budi".
      list->sortByColumn(0, Qt::AscendingOrder);
      EXPECT_EQ(m->index(0, 0).data().toString(), "ani");  // letter case ignored
      testsupport::pressKey(preview, Qt::Key_Escape);
    });
    testsupport::clickButton(w, " &Lihat isi file CSV");
    testsupport::clickButton(w, "&Keluar");
  });
  tirva::Import_Kontak();
  testsupport::expectNoModalLeft();
  EXPECT_TRUE(contacts().empty());  // the preview writes nothing
}

}  // namespace
