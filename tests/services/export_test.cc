// The export: its lines, the window "Export HTML" driven as a user would,
// and exports that fail (the previous file stays, the reason is told).
#include "fenum/export.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/file_dialogs.h"
#include "framework/framework_test_support.h"
#include "support/contact_records.h"
#include "framework/open_files.h"
#include "ledra/globals.h"

namespace {

using ledra::FileId;
namespace fs = std::filesystem;

// Reads the whole file as bytes; a path that cannot be opened gives an empty string, so a test
// expecting an empty file also checks that it exists.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The files in a folder, by name.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Sorted because directory_iterator gives no fixed order, and callers compare the result with a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

// A work folder with an output folder out_ and a file dialog that never opens: each request is
// recorded in dialogs_ and answered with chosen_.
class Export : public frameworktest::WorkFolder {
 protected:
  void SetUp() override {
    frameworktest::WorkFolder::SetUp();
    // Created first, so a target chosen in out_ has an existing folder, while out_/tidak-ada stays
    // missing for the failure case.
    fs::create_directories(out_);
    // The handler replaces the dialog for the whole test, and the previous one is kept for
    // TearDown; an unset chosen_ is an empty string, which leaves the path field empty as a
    // cancelled dialog would.
    previousDialog_ = framework::setFileDialogHandler([this](const framework::FileDialogRequest& r) {
      dialogs_.push_back(r);
      return chosen_;
    });
  }
  void TearDown() override {
    framework::setFileDialogHandler(previousDialog_);
    frameworktest::WorkFolder::TearDown();
  }

  // Adds one record to an inbox or sent-item file through the record layer: open, blank the
  // buffer, fill the fields named prefix + ":FIELD", add, close. Date and time go in as dateNumber
  // and timeNumber values; an ASSERT failure returns from this helper only.
  static void message(FileId folder, int id, int y, int mo, int d, int h, int mi, int s, const std::string& number,
                      const std::string& text) {
    ledra::FileManager& f = ledra::access(folder);
    ASSERT_EQ(f.open(), 0);
    const std::string p = f.file().prefix;
    // Blanked before each record, so no field of the previous one carries over.
    f.buffer().blank();
    f.buffer().setNumber(p + ":ID", id);
    f.buffer().setNumber(p + ":TANGGAL", ledra::dateNumber(y, mo, d));
    f.buffer().setNumber(p + ":JAM", ledra::timeNumber(h, mi, s));
    f.buffer().setText(p + ":NO_HANDPHONE", number);
    f.buffer().setText(p + ":TEXT", text);
    ASSERT_TRUE(f.add().ok());
    (void)f.close();
  }
  // Names with stray blanks and mixed letter case, an empty address and an address holding a
  // comma, for the trimming, ordering and unquoted lines checked below.
  void contacts() {
    testsupport::addContact(1, "budi", " +6282222 ", 0, "Jl. Mawar 1, Bogor");
    testsupport::addContact(2, "Ani", "+6281111");
    testsupport::addContact(3, " Citra ", "+6283333", 0, " Depok ");
  }

  // Runs the window: picks `option`, browses to `chosen_` when set, presses
  // " Export" and closes.
  void runExport(const char* option, bool browse = true) {
    // The callback is registered before EXPORT opens its modal window and runs inside it; EXPORT
    // returns only once " Keluar" has closed it.
    testsupport::runWhenModal([&](QWidget* w) {
      testsupport::child<QRadioButton>(w, option)->click();
      if (browse) testsupport::clickButton(w, "&Browse");
      testsupport::clickButton(w, " Export");
      testsupport::clickButton(w, " Keluar");
    });
    fenum::EXPORT();
    testsupport::expectNoModalLeft();
  }

  std::string out_ = tmp_ / "keluar";
  QString chosen_;
  std::vector<framework::FileDialogRequest> dialogs_;
  framework::FileDialogHandler previousDialog_;
};

// Line formatting alone, without a window: fields are trimmed and joined by commas with nothing
// quoted, and a message keeps its text exactly, commas, newline and trailing blank included.
TEST(ExportLines, AsSpecifiedWithoutQuoting) {
  ledra::RecordBuffer contact(ledra::declaration(FileId::CONTACT));
  contact.setText(ledra::CON::NAMA, " Ani ");
  contact.setText(ledra::CON::NO_HANDPHONE, "+6281111 ");
  EXPECT_EQ(fenum::contactLine(contact), "Ani,+6281111,");  // an empty address ends in a comma
  EXPECT_EQ(fenum::messageLine(ledra::dateNumber(2010, 3, 5), ledra::timeNumber(9, 5, 7), "+6281111 ", "a,b\nc "),
            "05-03-2010 09:05:07,+6281111,a,b\nc ");
  // The hundredths (99 here) are not printed, and an empty text still leaves its comma.
  EXPECT_EQ(fenum::messageLine(ledra::dateNumber(1999, 12, 31), ledra::timeNumber(23, 59, 59, 99), "1", ""),
            "31-12-1999 23:59:59,1,");
}

TEST_F(Export, ShowsItsControls) {
  testsupport::runWhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Export HTML");
    QStringList groups;
    for (QGroupBox* g : w->findChildren<QGroupBox*>()) groups << g->title();
    EXPECT_EQ(groups, (QStringList{"Pilih data yang akan di export", " Tujuan : "}));
    EXPECT_TRUE(testsupport::child<QRadioButton>(w, "OPT_KONTAK")->isChecked());
    EXPECT_EQ(testsupport::child<QRadioButton>(w, "OPT_KONTAK")->text(), " Kontak");
    EXPECT_EQ(testsupport::child<QRadioButton>(w, "OPT_INBOX")->text(), " Inbox");
    EXPECT_EQ(testsupport::child<QRadioButton>(w, "OPT_SENT_ITEM")->text(), " Sent Item");
    EXPECT_EQ(testsupport::child<QLineEdit>(w, "LOC:PATH_FILENAME")->text(), "");
    testsupport::clickButton(w, " Keluar");
  });
  fenum::EXPORT();
  for (FileId f : {FileId::CONTACT, FileId::INBOX, FileId::SENT_ITEM}) EXPECT_EQ(ledra::access(f).opened(), 0);
}

TEST_F(Export, WritesContactsInboxAndSentItemAsLines) {
  contacts();
  message(FileId::INBOX, 1, 2010, 3, 5, 9, 5, 7, "+6281111 ", "pagi, semua");
  message(FileId::INBOX, 2, 2010, 3, 6, 22, 30, 5, "+6282222", "baris satu\nbaris dua");
  message(FileId::INBOX, 3, 2010, 3, 5, 10, 0, 0, "+6283333", "siang");
  message(FileId::SENT_ITEM, 1, 2011, 1, 2, 3, 4, 5, "+6284444", "terkirim");
  testsupport::Answers answers;
  // One "Export telah selesai." notice per export, three exports in all, each with the information
  // icon.
  for (int i = 0; i < 3; ++i) answers.expect("Export telah selesai.", 1).icon = framework::Icon::Information;
  const std::string path = out_ + "/kontak.txt";
  chosen_ = QString::fromStdString(path);
  runExport("OPT_KONTAK");
  // Only the first export's dialog is checked: a save dialog with its caption and a text-file
  // filter.
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_TRUE(dialogs_[0].save);
  EXPECT_EQ(dialogs_[0].caption, "Pilih tempat untuk menyimpan file");
  EXPECT_TRUE(dialogs_[0].filter.startsWith("Text (*.TXT")) << dialogs_[0].filter.toStdString();
  // In name order as stored (" Citra " with its leading blank first), each
  // field trimmed; letter case does not count.
  EXPECT_EQ(contents(path), "Citra,+6283333,Depok\nAni,+6281111,\nbudi,+6282222,Jl. Mawar 1, Bogor\n");

  runExport("OPT_INBOX");  // the same file: only this export stays
  // Newest first by date and time, not by ID: message 2 (6 March) leads, then 3 (10:00) before 1
  // (09:05) on 5 March.
  EXPECT_EQ(contents(path),
            "06-03-2010 22:30:05,+6282222,baris satu\nbaris dua\n"
            "05-03-2010 10:00:00,+6283333,siang\n"
            "05-03-2010 09:05:07,+6281111,pagi, semua\n");
  runExport("OPT_SENT_ITEM");
  EXPECT_EQ(contents(path), "02-01-2011 03:04:05,+6284444,terkirim\n");
  // No temporary or backup file is left beside the target after three overwrites.
  EXPECT_EQ(filesIn(out_), (std::vector<std::string>{"kontak.txt"}));
  EXPECT_EQ(ledra::glo::EXPORT_TEXT.value(), path);
}

// An older file at the target is replaced by an empty one, neither kept nor deleted.
TEST_F(Export, AnEmptyInboxGivesAnEmptyFile) {
  testsupport::Answers answers;
  answers.expect("Export telah selesai.", 1);
  const std::string path = out_ + "/inbox.txt";
  testsupport::writeFile(path, "lama\n");
  chosen_ = QString::fromStdString(path);
  runExport("OPT_INBOX");
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(contents(path), "");
}

TEST_F(Export, WithoutATargetItAsksForOneFirst) {
  testsupport::Answers answers;
  answers.expect("Pilih tujuan terlebih dahulu dengan menekan tombol Browse.", 1).icon =
      framework::Icon::Information;
  bool browseFocused = false;
  testsupport::runWhenModal([&](QWidget* w) {
    testsupport::clickButton(w, " Export");
    // Read right after the notice: the refused export moved the focus to Browse.
    browseFocused = testsupport::buttonByText(w, "&Browse")->hasFocus();
    // A cancelled dialog leaves the field as it was.
    testsupport::clickButton(w, "&Browse");
    EXPECT_EQ(testsupport::child<QLineEdit>(w, "LOC:PATH_FILENAME")->text(), "");
    testsupport::clickButton(w, " Keluar");
  });
  fenum::EXPORT();
  EXPECT_TRUE(browseFocused);
}

// A failed export says why and leaves the previous file (or no file) as it
// was, with no half-written file beside it.
TEST_F(Export, AFailureIsToldAndThePreviousFileStays) {
  // 100 messages of 1500 characters, about 150 KB of lines, far past the 64 KiB limit set below.
  message(FileId::INBOX, 1, 2010, 3, 5, 9, 5, 7, "+6281111", std::string(1500, 'x'));
  for (int i = 2; i <= 100; ++i) message(FileId::INBOX, i, 2010, 3, 5, 9, 5, 7, "+6281111", std::string(1500, 'y'));
  const std::string existing = out_ + "/ada.txt";
  testsupport::writeFile(existing, "lama\n");
  fs::create_directories(out_ + "/folder.txt");
  struct Case {
    std::string path;
    const char* reason;
  } cases[] = {
      {out_ + "/folder.txt", "Tujuan adalah sebuah folder, bukan file."},
      {out_ + "/tidak-ada/inbox.txt", "Folder tujuan tidak ada."},
  };
  for (const Case& c : cases) {
    testsupport::Answers answers;
    // Each failure is one warning built as "Export gagal: " + reason + "\nFile tujuan tidak
    // diubah.".
    answers.expect(QStringLiteral("Export gagal: ") + c.reason + "\nFile tujuan tidak diubah.", 1).icon =
        framework::Icon::Warning;
    chosen_ = QString::fromStdString(c.path);
    runExport("OPT_INBOX");
  }

  // The disk takes only part of the file: a file size limit makes the write
  // fail in the middle, as a full disk does.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
  // test process; the old handler is put back afterwards.
  const sighandler_t oldSignal = signal(SIGXFSZ, SIG_IGN);
  {
    // exportToText is called directly, without the window, while framework::OpenFiles over INBOX
    // is held for this block.
    framework::OpenFiles files({FileId::INBOX});
    rlimit small = old;
    // 64 * 1024 = 65536 bytes, well under the size of the inbox lines.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const fenum::ExportResult r = fenum::exportToText(fenum::ExportSource::Inbox, existing);
    // Put back before any check, so no later write runs under the small limit.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "File terlalu besar.");
  }
  signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(contents(existing), "lama\n");
  EXPECT_EQ(filesIn(out_), (std::vector<std::string>{"ada.txt", "folder.txt"}));

  // A folder the user may not write to (root may write anywhere).
  fs::permissions(out_, fs::perms::owner_read | fs::perms::owner_exec);
  // Checked only when the folder really is unwritable; as root the permission change has no effect
  // and this part is skipped.
  if (::access(out_.c_str(), W_OK) != 0) {
    testsupport::Answers answers;
    answers.expect("Export gagal: Tidak ada izin untuk menulis di folder tujuan.\nFile tujuan tidak diubah.", 1);
    chosen_ = QString::fromStdString(existing);
    runExport("OPT_INBOX");
    EXPECT_EQ(contents(existing), "lama\n");
  }
  // Write permission comes back so the work folder can be removed in teardown.
  fs::permissions(out_, fs::perms::owner_all);
}

}  // namespace
