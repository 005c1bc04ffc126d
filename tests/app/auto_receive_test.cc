// Receiving on its own, in the main window against the virtual phone over a
// real pseudo-terminal: a message delivered while the window is idle reaches
// INBOX and the archive DBSMS without a click, one delivered during a send is
// read after the send, a phone that refuses AT+CNMI is polled, nothing is
// read twice, and with the setting off nothing happens on its own.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <thread>

#include "auto_receive.h"
#include "inbox_window_fixture.h"
#include "sms_archive.h"

namespace apptest {
namespace {

using ledra::FileId;
using Clock = std::chrono::steady_clock;

class AutoReceiveWindow : public InboxWindow {
 protected:
  // Lets the window run until `done` holds or `seconds` pass.
  static bool waitFor(const std::function<bool()>& done, int seconds = 10) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (Clock::now() > deadline) return false;
      QTest::qWait(50);
    }
    return true;
  }
  static long inbox() { return recordCount(FileId::INBOX); }
  static long archive() { return recordCount(FileId::DBSMS); }
  int indexOf(const std::string& prefix, int from = 0) const {
    for (std::size_t i = static_cast<std::size_t>(from); i < calls_.size(); ++i)
      if (calls_[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(AutoReceiveWindow, DeliveredWhileIdleReachesInboxAndArchiveWithoutAClick) {
  ASSERT_TRUE(phone_->start());
  tirva::WindowUtama& w = openWindow();
  ASSERT_TRUE(waitFor([&] { return w.autoReceive().announcing(); }));

  ASSERT_TRUE(phone_->deliver("+6281234567", "Halo tanpa klik"));
  ASSERT_TRUE(waitFor([&] { return inbox() == 1; })) << programLog();
  EXPECT_EQ(column(FileId::INBOX, "INB:TEXT"), std::vector<std::string>{"Halo tanpa klik"});
  EXPECT_EQ(column(FileId::DBSMS, "DBS:TEXT"), std::vector<std::string>{"Halo tanpa klik"});
  EXPECT_EQ(column(FileId::DBSMS, "DBS:NO_HANDPHONE"), std::vector<std::string>{"+6281234567"});
  EXPECT_EQ(w.model(tirva::Tab::Inbox)->rowCount(), 1);
  EXPECT_TRUE(w.countText(tirva::Tab::Inbox).contains('1')) << w.countText(tirva::Tab::Inbox).toStdString();

  // Nothing is read twice: the next message adds one record to each file.
  ASSERT_TRUE(phone_->deliver("+6281234568", "Yang kedua"));
  ASSERT_TRUE(waitFor([&] { return inbox() == 2; })) << programLog();
  QTest::qWait(1500);
  EXPECT_EQ(inbox(), 2);
  EXPECT_EQ(archive(), 2);
  EXPECT_EQ(reports_.shown, std::vector<std::string>{});
}

// The phone announces the message while the window sends: the read waits
// for the send and follows it.
TEST_F(AutoReceiveWindow, DeliveredDuringASendIsReadAfterIt) {
  ASSERT_TRUE(phone_->start());
  addMessage(FileId::OUTBOX, 1, "+6289999999", "Kirim ulang");
  tirva::WindowUtama& w = openWindow();
  ASSERT_TRUE(waitFor([&] { return w.autoReceive().announcing(); }));
  bool delivered = false;
  onCall_ = [&](std::string_view text) {
    if (delivered || !text.starts_with("SendSMS(")) return;
    delivered = true;
    ASSERT_TRUE(phone_->deliver("+6281234567", "Masuk saat mengirim"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // announced on the line now
  };
  w.showFolder(tirva::Tab::Outbox, true);
  auto* sendAll = w.findChild<QPushButton*>("KIRIM_SEMUA_OUTBOX");
  ASSERT_NE(sendAll, nullptr);
  sendAll->setFocus();
  QTest::keyClick(sendAll, Qt::Key_Space);
  ASSERT_TRUE(delivered);
  EXPECT_EQ(recordCount(FileId::SENT_ITEM), 1);

  ASSERT_TRUE(waitFor([&] { return inbox() == 1; })) << programLog();
  const int send = indexOf("SendSMS(");
  const int read = indexOf("InboxRefresh(");
  ASSERT_GE(send, 0);
  EXPECT_GT(read, send);
  EXPECT_EQ(column(FileId::DBSMS, "DBS:TEXT"), std::vector<std::string>{"Masuk saat mengirim"});
}

TEST_F(AutoReceiveWindow, PhoneThatRefusesCnmiIsPolled) {
  setting("INTERVALTERIMA", "1");
  ASSERT_TRUE(phone_->start({"--no-cnmi"}));
  tirva::WindowUtama& w = openWindow();
  ASSERT_TRUE(waitFor([&] { return called(tirva::AutoReceive::kAnnounceOn) == 1; }));
  EXPECT_FALSE(w.autoReceive().announcing());
  ASSERT_TRUE(phone_->deliver("+6281234567", "Ditanya terus"));
  ASSERT_TRUE(waitFor([&] { return inbox() == 1; })) << programLog();
  EXPECT_EQ(archive(), 1);
  QTest::qWait(2500);  // more polls: the message stays one record
  EXPECT_GE(called("InboxRefresh(2)"), 2);
  EXPECT_EQ(inbox(), 1);
  EXPECT_EQ(archive(), 1);
  EXPECT_NE(programLog().find("handphone tidak memberi tahu SMS baru"), std::string::npos);
}

// Off: the window never asks the phone on its own; "&Sinkron" still reads
// and archives.
TEST_F(AutoReceiveWindow, SwitchedOffNothingHappensOnItsOwn) {
  setting("TERIMAOTOMATIS", "T");
  setting("INTERVALTERIMA", "1");
  ASSERT_TRUE(phone_->start());
  tirva::WindowUtama& w = openWindow();
  ASSERT_TRUE(phone_->deliver("+6281234567", "Tunggu sinkron"));
  QTest::qWait(2500);
  EXPECT_EQ(inbox(), 0);
  EXPECT_EQ(called(tirva::AutoReceive::kAnnounceOn), 0);
  EXPECT_EQ(called("InboxRefresh(2)"), 0);
  EXPECT_EQ(w.synchronise(2).added, 1);
  EXPECT_EQ(archive(), 1);
}

// Emptying the Inbox at exit and emptying the Trash leave the archive alone.
TEST_F(AutoReceiveWindow, EmptyingFoldersLeavesTheArchive) {
  setting("EMPTYINBOX", "Y");
  setting("EMPTYTRASH", "Y");
  setting("WARNEMPTY", "T");
  ASSERT_TRUE(phone_->deliver("+6281234567", "Simpan selamanya"));
  ASSERT_TRUE(phone_->start());
  tirva::WindowUtama& w = openWindow();
  ASSERT_EQ(w.synchronise(2).added, 1);
  ASSERT_TRUE(w.close());
  EXPECT_EQ(inbox(), 0);
  EXPECT_EQ(column(FileId::DBSMS, "DBS:TEXT"), std::vector<std::string>{"Simpan selamanya"});
}

}  // namespace

// The first start with the archive copies Inbox and Trash into it once,
// without the messages it holds already.
TEST_F(InboxWindow, StoredSmsAreArchivedOnce) {
  addMessage(FileId::INBOX, 1, "+6281", "di inbox");
  addMessage(FileId::INBOX, 2, "+6282", "juga di arsip");
  addMessage(FileId::TRASH, 1, "+6283", "di sampah");
  {
    ledra::FileManager& db = ledra::access(FileId::DBSMS);
    ASSERT_EQ(db.open(), 0);
    db.buffer().blank();
    db.buffer().setNumber("DBS:TANGGAL", ledra::dateNumber(2024, 5, 1));
    db.buffer().setNumber("DBS:JAM", (10 * 3600 + 30 * 60 + 5) * 100 + 1);
    db.buffer().setText("DBS:NO_HANDPHONE", "+6282");
    db.buffer().setText("DBS:TEXT", "juga di arsip");
    ASSERT_TRUE(db.add().ok());
    (void)db.close();
  }
  EXPECT_EQ(tirva::archiveStoredSmsOnce(), 2);
  EXPECT_EQ(fenum::GET_KONFIGURASI(fenum::settings::ARSIPDBSMS), "Y");
  std::vector<std::string> texts = column(FileId::DBSMS, "DBS:TEXT");
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"di inbox", "di sampah", "juga di arsip"}));
  addMessage(FileId::INBOX, 3, "+6284", "nanti");
  EXPECT_EQ(tirva::archiveStoredSmsOnce(), 0);  // once only
  EXPECT_EQ(recordCount(FileId::DBSMS), 3);
}

}  // namespace apptest
