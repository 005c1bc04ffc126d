// The main window's send commands end to end, headless, against the virtual
// phone: the menu "Kirim SMS" (F5) through the composer to the phone and
// Sent Item, a draft saved and sent from the Draft tab, "&Edit SMS" by
// Enter in the draft list, the Outbox's "&Kirim SMS" and "&Kirim Semua
// SMS", reply and forward from the Inbox and Sent Item, and Esc stopping a
// list while the window keeps painting.
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ledra/dates.h"
#include "ledra/ini_file.h"
#include "framework/record_list_view.h"
#include "send_test_support.h"
#include "support/contact_records.h"
#include "support/env_var.h"
#include "support/gui.h"
#include "window_utama.h"

namespace {

namespace glo = ledra::glo;
using ledra::FileId;
using testsupport::addContact;
using sendtest::pressWhenActive;
using sendtest::received;
using testsupport::child;
using testsupport::clickButton;
using testsupport::runWhenModal;
using testsupport::typeInto;
using tirva::Tab;

// Files one record straight into the file of `id`. The date is 2026-01-`no`, so record 2 gets 2
// January and every record gets its own day. The record is written through the file's own buffer,
// with fields named after the declaration's prefix.
void addRecord(FileId id, long no, const std::string& number, const std::string& text) {
  ledra::FileManager& f = ledra::access(id);
  // open() must return 0; a failure stops this helper before the buffer is touched.
  ASSERT_EQ(f.open(), 0);
  const std::string p = ledra::declaration(id).prefix;
  // blank() clears what an earlier add left in the shared buffer, so no field leaks into this
  // record.
  f.buffer().blank();
  f.buffer().setNumber(p + ":ID", no);
  f.buffer().setNumber(p + ":TANGGAL", ledra::dateNumber(2026, 1, static_cast<int>(no)));
  f.buffer().setNumber(p + ":JAM", 100 * 3600 * 10 + 1);
  f.buffer().setText(p + ":NO_HANDPHONE", number);
  f.buffer().setText(p + ":TEXT", text);
  // A failed add stops the test here rather than showing up later as a missing row.
  ASSERT_TRUE(f.add().ok());
  (void)f.close();
}

// Each test opens the main window on a fresh program folder and a virtual phone. The contact Ani
// at +6281100001 is there for the name columns and for #NAMA#.
class SendCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureApp();
    sendtest::windowSettings(phone_.link());
    // The relative path lands in the current working directory.
    std::filesystem::create_directories("state");
    // Kept in a member so the variable holds for the whole test and is dropped with the fixture.
    environment_ = std::make_unique<testsupport::EnvVar>("XDG_STATE_HOME", (folder_.path() / "state").string());
    addContact(1, "Ani", "+6281100001");
  }
  // The window goes before the phone, so it lets go of the link while the phone still serves it.
  void TearDown() override {
    window_.reset();
    phone_.stop();
  }

  // The pause seam never sleeps; it only calls onPause, so the sends between recipients run at
  // once and a test can act inside a pause. With openImmediately false the window opens only when
  // afterOpen is called, after show.
  tirva::WindowUtama& openWindow(std::vector<std::string> phoneSwitches = {}) {
    EXPECT_TRUE(phone_.start(phoneSwitches));
    tirva::WindowOptions o;
    o.idleSeconds = [] { return 0; };
    o.pause = [this](int ms) {
      if (onPause) onPause(ms);
    };
    o.openImmediately = false;
    window_ = std::make_unique<tirva::WindowUtama>(std::move(o));
    window_->show();
    window_->afterOpen();
    // Every test needs a working phone link, so the connection prompt is checked before any
    // command.
    EXPECT_EQ(child<QLabel>(window_.get(), "PROMPT_PHONE")->text(), "Koneksi dengan hardware OK!");
    return *window_;
  }
  QPushButton* button(const char* name) { return child<QPushButton>(window_.get(), name); }
  // Fails the test if the list has no such row.
  void select(Tab tab, int row) { ASSERT_TRUE(window_->list(tab)->selectRow(row)); }
  // Highlights the row of `tab` whose message is `text`.
  void selectText(Tab tab, const std::string& text) {
    framework::RecordListView* view = window_->list(tab);
    const ledra::FileDecl& decl = ledra::declaration(tirva::folderFile(tab));
    ledra::RecordBuffer r(decl);
    // Reads each row's record into the buffer and compares its TEXT field. The first match is
    // selected, so duplicate texts pick the lowest row.
    for (int row = 0; row < view->recordModel()->rowCount(); ++row)
      if (view->recordModel()->recordAt(row, r).ok() && r.text(decl.prefix + ":TEXT") == text) {
        ASSERT_TRUE(view->selectRow(row));
        return;
      }
    // Reached only when no row held the text.
    ADD_FAILURE() << "no row " << text;
  }

  sendtest::ProgramFolder folder_;
  std::unique_ptr<testsupport::EnvVar> environment_;
  testing_modem::PhoneSim phone_{apptest::testFolderName("window-send-")};
  std::unique_ptr<tirva::WindowUtama> window_;
  // Empty by default, so pauses do nothing unless a test sets it.
  std::function<void(int)> onPause;
};

// The composer is modal and F5 blocks until it closes, so runWhenModal must queue the steps before
// the key. The typed 0812345 has no contact, so #NAMA# becomes empty ("Halo \"\""), while the
// picked contact gets "Halo \"Ani\"". Two recipients still give one sound.
TEST_F(SendCommandsTest, ANewSmsFromTheMenuReachesThePhoneAndSentItem) {
  openWindow();
  runWhenModal([](QWidget* w) {
    typeInto(w, "LOC:NOMOR_HANDPHONE", "0812345");
    clickButton(w, "&Tambahkan");
    sendtest::pickRowWhenShown(0);
    pressWhenActive(w, Qt::Key_Insert);
    typeInto(w, "LOC:PESAN_SMS", "Halo \"#NAMA#\"");
    pressWhenActive(w, Qt::Key_S, Qt::ControlModifier);
  });
  pressWhenActive(window_.get(), Qt::Key_F5);
  testsupport::expectNoModalLeft();

  // The phone keeps the order of the sends, so index 0 is the typed number and index 1 the picked
  // contact.
  const auto got = received(phone_);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].number, "0812345");
  EXPECT_EQ(got[0].text, "Halo \"\"");
  EXPECT_EQ(got[1].number, "+6281100001");
  EXPECT_EQ(got[1].text, "Halo \"Ani\"");
  EXPECT_EQ(window_->countText(Tab::SentItem), "2");
  EXPECT_EQ(folder_.sounds, (std::vector<std::string>{"suara/sms_ok.wav"}));
  EXPECT_EQ(glo::AKTIFITAS, 0);
}

// One draft holding two numbers counts as 1 in the Draft tab and sends nothing at first.
// KIRIM_DRAFT then sends one SMS per number, and #NOHP# becomes each number ("Rapat 0822" for the
// second). The draft goes and two Sent Item records come. The answer of 1 closes the "Pesan masuk
// ke Draft." box.
TEST_F(SendCommandsTest, ADraftSavedInTheComposerIsSentFromTheDraftTab) {
  openWindow();
  testsupport::Answers answers;
  answers.expect("Pesan masuk ke Draft.", 1);
  runWhenModal([](QWidget* w) {
    for (const char* n : {"0811", "0822"}) {
      typeInto(w, "LOC:NOMOR_HANDPHONE", n);
      clickButton(w, "&Tambahkan");
    }
    typeInto(w, "LOC:PESAN_SMS", "Rapat #NOHP#");
    testsupport::child<QAbstractButton>(w, "LOC:OPTDRAFT")->click();
    clickButton(w, "&Draft");
  });
  window_->findChild<QAction*>("SMSKIRIMSMS")->trigger();
  EXPECT_EQ(window_->countText(Tab::Draft), "1");
  EXPECT_TRUE(received(phone_).empty());

  window_->showFolder(Tab::Draft);
  select(Tab::Draft, 0);
  button("KIRIM_DRAFT")->click();
  const auto got = received(phone_);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].text, "Rapat 0822");
  EXPECT_EQ(window_->countText(Tab::Draft), "0");
  EXPECT_EQ(sendtest::records(FileId::SENT_ITEM).size(), 2u);
}

// Enter in the Draft list opens the highlighted draft with its text. Sending the edited text
// removes only that draft: record 2 stays exactly as filed, and its id, number and text are all
// compared.
TEST_F(SendCommandsTest, EnterInTheDraftListEditsTheDraftWhichGoesOnceSent) {
  addRecord(FileId::DRAFT, 1, "+6281100001", "Draf lama");
  addRecord(FileId::DRAFT, 2, "0899", "Draf lain");
  openWindow();
  window_->showFolder(Tab::Draft);
  selectText(Tab::Draft, "Draf lama");
  runWhenModal([](QWidget* w) {
    EXPECT_EQ(child<QPlainTextEdit>(w, "LOC:PESAN_SMS")->toPlainText(), "Draf lama");
    typeInto(w, "LOC:PESAN_SMS", "Draf baru");
    pressWhenActive(w, Qt::Key_S, Qt::ControlModifier);
  });
  pressWhenActive(window_.get(), Qt::Key_Return);
  ASSERT_EQ(received(phone_).size(), 1u);
  EXPECT_EQ(received(phone_)[0].text, "Draf baru");
  EXPECT_EQ(sendtest::records(FileId::DRAFT), (std::vector<sendtest::Filed>{{2, "0899", "Draf lain"}}));
}

// KIRIM_OUTBOX sends only the highlighted row; KIRIM_SEMUA_OUTBOX sends the other two. Their order
// is not checked, so only the texts after the first are sorted before comparing. Each command
// plays one sound, so there are two sounds for three messages.
TEST_F(SendCommandsTest, TheOutboxIsResentOneByOneAndAllAtOnce) {
  addRecord(FileId::OUTBOX, 1, "0811", "Satu");
  addRecord(FileId::OUTBOX, 2, "0822", "Dua");
  addRecord(FileId::OUTBOX, 3, "0833", "Tiga");
  openWindow();
  window_->showFolder(Tab::Outbox);
  selectText(Tab::Outbox, "Dua");
  button("KIRIM_OUTBOX")->click();
  ASSERT_EQ(received(phone_).size(), 1u);
  EXPECT_EQ(received(phone_)[0].text, "Dua");
  EXPECT_EQ(window_->countText(Tab::Outbox), "2");
  button("KIRIM_SEMUA_OUTBOX")->click();
  EXPECT_EQ(window_->countText(Tab::Outbox), "0");
  std::vector<std::string> texts;
  for (const auto& r : received(phone_)) texts.push_back(r.text);
  std::sort(texts.begin() + 1, texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Dua", "Satu", "Tiga"}));
  EXPECT_EQ(sendtest::records(FileId::SENT_ITEM).size(), 3u);
  EXPECT_EQ(folder_.sounds, (std::vector<std::string>{"suara/sms_ok.wav", "suara/sms_ok.wav"}));  // one per command
}

// With --fail-send the phone refuses every SMS. The composer's refusal files both numbers in
// Outbox and reports once. Kirim Semua is then refused too, reports once more and leaves the count
// at 2 instead of filing the messages again. The two expect calls match these two reports.
TEST_F(SendCommandsTest, ARefusingPhoneFillsOutboxOnceAndKirimSemuaReportsOnce) {
  testsupport::Answers answers;
  answers.expect(tirva::kSeveralRefused, 1);
  answers.expect(tirva::kSeveralRefused, 1);
  openWindow({"--fail-send"});
  runWhenModal([](QWidget* w) {
    for (const char* n : {"0811", "0822"}) {
      typeInto(w, "LOC:NOMOR_HANDPHONE", n);
      clickButton(w, "&Tambahkan");
    }
    typeInto(w, "LOC:PESAN_SMS", "Gagal");
    clickButton(w, " &Kirim");
  });
  window_->findChild<QAction*>("SMSKIRIMSMS")->trigger();
  EXPECT_EQ(window_->countText(Tab::Outbox), "2");
  window_->showFolder(Tab::Outbox);
  button("KIRIM_SEMUA_OUTBOX")->click();  // refused again: one report, nothing added
  EXPECT_EQ(window_->countText(Tab::Outbox), "2");
  EXPECT_EQ(folder_.sounds, (std::vector<std::string>{"suara/sms_gagal.wav", "suara/sms_gagal.wav"}));
}

// Reply keeps the number and name but starts with an empty text. Forward also copies the text.
// Sent Item's 0899 has no contact, so its name column is empty. The Sent Item case is last because
// it moves the selection away from the Inbox row the others rely on.
TEST_F(SendCommandsTest, ReplyAndForwardOpenTheComposerWithNumberAndText) {
  addRecord(FileId::INBOX, 1, "+6281100001", "Apa kabar?");
  addRecord(FileId::SENT_ITEM, 1, "0899", "Terkirim");
  openWindow();
  struct Case {
    std::function<void()> command;
    const char* number;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {[this] { button("BALAS")->click(); }, "+6281100001", "Ani", ""},
      {[this] { button("TERUSKAN")->click(); }, "+6281100001", "Ani", "Apa kabar?"},
      {[this] { window_->findChild<QAction*>("Reply_SMS")->trigger(); }, "+6281100001", "Ani", ""},
      {[this] { window_->findChild<QAction*>("Forward_SMS")->trigger(); }, "+6281100001", "Ani", "Apa kabar?"},
      {[this] {
         window_->showFolder(Tab::SentItem);
         select(Tab::SentItem, 0);
         button("TERUSKAN_SENT_ITEM")->click();
       },
       "0899", "", "Terkirim"},
  };
  window_->showFolder(Tab::Inbox);
  select(Tab::Inbox, 0);
  // The check is queued before each command because the command blocks until " &Keluar" closes the
  // composer, which also sends nothing.
  for (const Case& c : cases) {
    runWhenModal([&c](QWidget* w) {
      auto* list = child<QTreeWidget>(w, "LOC:STR_HANDPHONE");
      ASSERT_EQ(list->topLevelItemCount(), 1);
      EXPECT_EQ(list->topLevelItem(0)->text(0), c.number);
      EXPECT_EQ(list->topLevelItem(0)->text(1), c.name);
      EXPECT_EQ(child<QPlainTextEdit>(w, "LOC:PESAN_SMS")->toPlainText(), c.text);
      clickButton(w, " &Keluar");
    });
    c.command();
  }
  EXPECT_TRUE(received(phone_).empty());
}

// Five recipients are queued and Esc comes in the pause after the second. The report is
// stoppedText(3, false), for the three not reached. The unsent three are not put in Outbox, and
// the progress bar is hidden afterwards.
TEST_F(SendCommandsTest, EscBetweenRecipientsStopsTheListAndTheRestIsNotFiled) {
  testsupport::Answers answers;
  answers.expect(QString::fromStdString(tirva::stoppedText(3, false)), 1);
  openWindow();
  int pauses = 0;
  // Only pauses of exactly 1500 ms are counted, so other pauses never trigger the Esc.
  onPause = [&](int ms) {
    // During the pause after the second recipient the user presses Esc.
    if (ms == 1500 && ++pauses == 2) QTest::keyClick(window_.get(), Qt::Key_Escape);
  };
  runWhenModal([](QWidget* w) {
    for (const char* n : {"0811", "0822", "0833", "0844", "0855"}) {
      typeInto(w, "LOC:NOMOR_HANDPHONE", n);
      clickButton(w, "&Tambahkan");
    }
    typeInto(w, "LOC:PESAN_SMS", "Halo");
    clickButton(w, " &Kirim");
  });
  window_->findChild<QAction*>("SMSKIRIMSMS")->trigger();
  EXPECT_EQ(received(phone_).size(), 2u);
  EXPECT_EQ(window_->countText(Tab::SentItem), "2");
  EXPECT_TRUE(sendtest::records(FileId::OUTBOX).empty());
  EXPECT_FALSE(child<QWidget>(window_.get(), "PROGRESS")->isVisible());
}

}  // namespace
