// The folder commands of the main window: deleting into TRASH from every
// folder, deleting all inbox messages, deleting from TRASH and emptying it,
// copying and decrypting an inbox message.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "cifra/cifra.h"
#include "framework/clipboard.h"
#include "inbox_window_fixture.h"

namespace {

namespace glo = ledra::glo;
using ledra::FileId;
using tirva::Tab;

class FolderCommands : public apptest::InboxWindow {
 protected:
  // The virtual phone must be running before the window opens.
  tirva::WindowUtama& open() {
    EXPECT_TRUE(phone_->start());
    return openWindow();
  }
  // Inbox 1..3 and trash 1..2.
  void fillInboxAndTrash() {
    // Inbox IDs 1..3 with numbers +6281..+6283 and texts "inbox 1".."inbox 3"; trash IDs 1..2,
    // both from +629.
    for (long id = 1; id <= 3; ++id) addMessage(FileId::INBOX, id, "+628" + std::to_string(id), "inbox " + std::to_string(id));
    for (long id = 1; id <= 2; ++id) addMessage(FileId::TRASH, id, "+629", "trash " + std::to_string(id));
  }
};

TEST_F(FolderCommands, DeletingAnInboxMessageMovesItToTrash) {
  fillInboxAndTrash();
  tirva::WindowUtama& w = open();
  testsupport::Answers answers;
  select(Tab::Inbox, 0);  // the newest number first: inbox 3
  w.deleteSelected(Tab::Inbox);
  EXPECT_EQ(column(FileId::INBOX, "INB:TEXT"), (std::vector<std::string>{"inbox 1", "inbox 2"}));
  // The moved message goes to the end of TRASH, keeping its text.
  EXPECT_EQ(column(FileId::TRASH, "TRSH:TEXT"), (std::vector<std::string>{"trash 1", "trash 2", "inbox 3"}));
  // The trash ID is the next trash number, 3 after 1 and 2; here it only happens to equal the
  // inbox ID.
  EXPECT_EQ(column(FileId::TRASH, "TRSH:ID").back(), "3");
  EXPECT_EQ(column(FileId::TRASH, "TRSH:NO_HANDPHONE").back(), "+6283");
  EXPECT_EQ(w.countText(Tab::Inbox), "2");
  EXPECT_EQ(w.countText(Tab::Trash), "3");
}

// The trash copy cannot be written (the next trash number is taken): the
// inbox message stays where it was.
TEST_F(FolderCommands, InboxMessageStaysWhenItsTrashCopyFails) {
  addMessage(FileId::INBOX, 1, "+6281", "tetap di inbox");
  addMessage(FileId::TRASH, 2, "+629", "trash 2");
  addMessage(FileId::TRASH, 1, "+629", "trash 1");  // last in storage order: the next number is 2
  tirva::WindowUtama& w = open();
  testsupport::Answers answers;
  // The single warning is answered with 1, and the inbox record must survive it.
  answers.expect("Gagal dalam menghapus SMS.", 1).icon = framework::Icon::Warning;
  select(Tab::Inbox, 0);
  w.deleteSelected(Tab::Inbox);
  EXPECT_EQ(column(FileId::INBOX, "INB:TEXT"), std::vector<std::string>{"tetap di inbox"});
  EXPECT_EQ(apptest::recordCount(FileId::TRASH), 2);
}

TEST_F(FolderCommands, NothingSelected) {
  tirva::WindowUtama& w = open();
  testsupport::Answers answers;
  // Inbox and trash ask for a selection in different words ("pesan" and "SMS"); the other three
  // folders show nothing.
  answers.expect("Pilih pesan yang akan dihapus terlebih dahulu.", 1).icon = framework::Icon::Information;
  answers.expect("Pilih SMS yang akan dihapus terlebih dahulu.", 1).icon = framework::Icon::Information;
  w.deleteSelected(Tab::Inbox);
  w.deleteSelected(Tab::Trash);
  w.deleteSelected(Tab::SentItem);  // no message
  w.deleteSelected(Tab::Draft);
  w.deleteSelected(Tab::Outbox);
}

TEST_F(FolderCommands, SentDraftAndOutboxMoveToTrash) {
  const FileId folders[] = {FileId::SENT_ITEM, FileId::DRAFT, FileId::OUTBOX};
  const Tab tabs[] = {Tab::SentItem, Tab::Draft, Tab::Outbox};
  // Every source gets ID 7, number "Multi" and its own label as text, so each trash copy shows
  // where it came from.
  for (FileId f : folders) addMessage(f, 7, "Multi", ledra::declaration(f).label);
  tirva::WindowUtama& w = open();
  testsupport::Answers answers;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(ledra::declaration(folders[k]).label);
    w.showFolder(tabs[k]);
    select(tabs[k], 0);
    w.deleteSelected(tabs[k]);
    EXPECT_EQ(apptest::recordCount(folders[k]), 0);
    EXPECT_EQ(w.countText(tabs[k]), "0");
    EXPECT_EQ(column(FileId::TRASH, "TRSH:TEXT").back(), ledra::declaration(folders[k]).label);
    EXPECT_EQ(column(FileId::TRASH, "TRSH:NO_HANDPHONE").back(), "Multi");
    // TRASH starts empty, so the copies get IDs 1, 2 and 3 in turn, not the source ID 7.
    EXPECT_EQ(column(FileId::TRASH, "TRSH:ID").back(), std::to_string(k + 1));
  }
}

TEST_F(FolderCommands, DeleteAllInboxAsksFirst) {
  fillInboxAndTrash();
  tirva::WindowUtama& w = open();
  testsupport::Answers answers;
  // The first time the user answers "&Tidak" (button 2, also the default), so both counts stay as
  // they were.
  auto& no = answers.expect("Apakah anda yakin akan menghapus semua SMS dalam inbox ?", 2);
  no.buttons = "&Ya|&Tidak";
  no.defaultButton = 2;
  no.icon = framework::Icon::Question;
  w.deleteAllInbox();
  EXPECT_EQ(apptest::recordCount(FileId::INBOX), 3);
  EXPECT_EQ(apptest::recordCount(FileId::TRASH), 2);

  answers.expect("Apakah anda yakin akan menghapus semua SMS dalam inbox ?", 1);
  w.deleteAllInbox();
  EXPECT_EQ(apptest::recordCount(FileId::INBOX), 0);
  // The second time the answer is "Ya": the three inbox messages get trash IDs 3 to 5, after the
  // existing 1 and 2.
  EXPECT_EQ(column(FileId::TRASH, "TRSH:ID"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(column(FileId::TRASH, "TRSH:TEXT").back(), "inbox 3");
  EXPECT_EQ(w.countText(Tab::Inbox), "0");
  EXPECT_EQ(w.countText(Tab::Trash), "5");
}

TEST_F(FolderCommands, TrashDeleteKeyAndEmptying) {
  fillInboxAndTrash();
  tirva::WindowUtama& w = open();
  testsupport::Answers answers;  // emptying the trash asks nothing
  w.showFolder(Tab::Trash);
  select(Tab::Trash, 0);
  // The Delete key reaches the list only once the window is active and the list has focus.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.list(Tab::Trash)->setFocus();
  QTest::keyClick(w.list(Tab::Trash), Qt::Key_Delete);
  // Deleting from TRASH removes the record outright: the count goes from 2 to 1 and nothing moves
  // elsewhere.
  EXPECT_EQ(apptest::recordCount(FileId::TRASH), 1);
  EXPECT_EQ(w.countText(Tab::Trash), "1");
  w.emptyTrashFolder();
  EXPECT_EQ(apptest::recordCount(FileId::TRASH), 0);
  EXPECT_EQ(w.countText(Tab::Trash), "0");
  // Emptying the trash does not touch the inbox.
  EXPECT_EQ(apptest::recordCount(FileId::INBOX), 3);
}

TEST_F(FolderCommands, CopyAndDecryptLeaveTheRecordAlone) {
  glo::KODE_ENKRIPSI = "kunci";
  const std::string secret = cifra::ENCRYPTHEX_SMS("rahasia", "kunci").hex;
  addMessage(FileId::INBOX, 1, "+6281", secret);
  tirva::WindowUtama& w = open();
  // The key is set again after the window opens, so "kunci" is the key in force for the commands
  // below.
  glo::KODE_ENKRIPSI = "kunci";
  testsupport::Answers answers;
  w.showFolder(Tab::Inbox);
  select(Tab::Inbox, 0);
  auto* box = w.findChild<QPlainTextEdit*>("INB_TEXT");
  ASSERT_NE(box, nullptr);
  w.copyInboxText();
  // Copying puts the stored hex text on the clipboard, not its decryption.
  EXPECT_EQ(framework::clipboardText().toStdString(), secret);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // F2 decrypts the text in the box, not the record.
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(box->toPlainText(), "rahasia");
  w.decryptInbox();  // decrypts the decrypted text again: not hex, unchanged
  EXPECT_EQ(box->toPlainText(), "rahasia");
  // After both decrypts the stored record still holds the hex text.
  EXPECT_EQ(column(FileId::INBOX, "INB:TEXT"), std::vector<std::string>{secret});

  // Without a key word the user is asked first; "&Tidak" leaves the text.
  glo::KODE_ENKRIPSI = "";
  select(Tab::Inbox, 0);
  // The box gets the hex text back, so the check below can tell whether the decrypt ran.
  box->setPlainText(QString::fromStdString(secret));
  auto& ask = answers.expect(
      "Kata kunci enkripsi tidak ada.\n"
      "Anda dapat mengisi kata kunci terlebih dahulu di menu Edit - Konfigurasi pada Tab Enkripsi.\n"
      "yakin akan melakukan dekripsi SMS ?",
      2);
  // The user answers "&Tidak" (button 2, also the default), so the box keeps the hex text.
  ask.buttons = "&Ya|&Tidak";
  ask.defaultButton = 2;
  w.decryptInbox();
  EXPECT_EQ(box->toPlainText().toStdString(), secret);
}

}  // namespace
