// Receiving on its own, in the main window against the virtual phone over a
// real pseudo-terminal: a message delivered while the window is idle reaches
// INBOX and the archive DBSMS without a click, one delivered during a send is
// read after the send, a phone that refuses AT+CNMI is polled, nothing is
// read twice, and with the setting off nothing happens on its own.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <chrono>
#include <thread>

#include "auto_receive.h"
#include "inbox_window_fixture.h"
#include "ledra/activity.h"
#include "receive_notice.h"
#include "send_test_support.h"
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

// The announcement itself wakes the window: with the receiving timer
// stopped, the watch on the line alone brings the message in.
TEST_F(AutoReceiveWindow, TheAnnouncementWakesTheWindowWithoutItsTimer) {
  ASSERT_TRUE(phone_->start());
  tirva::WindowUtama& w = openWindow();
  ASSERT_TRUE(waitFor([&] { return w.autoReceive().announcing() && w.autoReceive().reads() == 1; }));
  QTest::qWait(1200);  // one more step arms the watch after the first read
  auto* timer = w.findChild<QTimer*>("TIMER_TERIMA");
  ASSERT_NE(timer, nullptr);
  timer->stop();
  ASSERT_TRUE(phone_->deliver("+6281234567", "Dibangunkan oleh baris"));
  ASSERT_TRUE(waitFor([&] { return inbox() == 1; })) << programLog();
  EXPECT_FALSE(timer->isActive());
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
  w.showFolder(tirva::Tab::Outbox);
  auto* sendAll = w.findChild<QPushButton*>("KIRIM_SEMUA_OUTBOX");
  ASSERT_NE(sendAll, nullptr);
  sendAll->setFocus();
  QTest::keyClick(sendAll, Qt::Key_Space);
  ASSERT_TRUE(delivered);
  EXPECT_EQ(recordCount(FileId::SENT_ITEM), 1);
  const int send = indexOf("SendSMS(");
  ASSERT_GE(send, 0);
  EXPECT_EQ(indexOf("InboxRefresh(", send), -1);  // not during the send

  ASSERT_TRUE(waitFor([&] { return inbox() == 1; })) << programLog();
  EXPECT_GT(indexOf("InboxRefresh(", send), send);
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

// Each SMS received raises one notification with the contact's name (or the
// number) and the start of its text; the tray's count goes back to 0 when
// the person looks at the Inbox.
TEST_F(AutoReceiveWindow, EachReceivedSmsIsNotifiedAndCountedUntilTheInboxIsSeen) {
  ASSERT_TRUE(phone_->start());
  {
    ledra::FileManager& c = ledra::access(FileId::CONTACT);
    ASSERT_EQ(c.open(), 0);
    c.buffer().blank();
    c.buffer().setNumber("CON:NO", 1);
    c.buffer().setText("CON:NAMA", "Dewi Lestari");
    c.buffer().setText("CON:NO_HANDPHONE", "+6281234567");
    ASSERT_TRUE(c.add().ok());
    (void)c.close();
  }
  tirva::WindowUtama& w = openWindow();
  std::vector<tirva::ReceiveNotice::Text> shown;
  w.receiveNotice().notify = [&](const tirva::ReceiveNotice::Text& t) { shown.push_back(t); };
  w.showFolder(tirva::Tab::Contact);
  ASSERT_TRUE(waitFor([&] { return w.autoReceive().announcing(); }));
  ASSERT_TRUE(phone_->deliver("+6281234567", "Dari kontak"));
  ASSERT_TRUE(phone_->deliver("+6289999999", std::string(150, 'x')));
  ASSERT_TRUE(waitFor([&] { return shown.size() == 2; })) << programLog();
  std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.summary < b.summary; });
  EXPECT_EQ(shown[0].summary.toStdString(), "SMS dari +6289999999");
  EXPECT_EQ(shown[0].body.size(), tirva::kNoticeChars);
  EXPECT_EQ(shown[1].summary.toStdString(), "SMS dari Dewi Lestari");
  EXPECT_EQ(shown[1].body.toStdString(), "Dari kontak");
  EXPECT_EQ(w.receiveNotice().unseen(), 2);
  EXPECT_EQ(w.receiveNotice().tip().toStdString(), "Tirva: 2 SMS baru");

  // Ctrl+Tab from the Contact tab shows the Inbox.
  auto* sheet = w.findChild<QTabWidget*>();
  QTest::keyClick(sheet, Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(sheet->currentIndex(), static_cast<int>(tirva::Tab::Inbox));
  EXPECT_EQ(w.receiveNotice().unseen(), 0);
  EXPECT_EQ(w.receiveNotice().tip().toStdString(), "Tirva");
}

// Up to five SMS of one read are told one by one; more (a phone full of
// messages read at the start) make one notification naming the senders.
TEST_F(InboxWindow, ManySmsAtOnceMakeOneNotification) {
  for (int i = 1; i <= 7; ++i) addMessage(FileId::INBOX, i, "+62877700" + std::to_string(i), "Banyak");
  QWidget window;
  tirva::ReceiveNotice notice(&window, {});
  std::vector<tirva::ReceiveNotice::Text> shown;
  notice.notify = [&](const tirva::ReceiveNotice::Text& t) { shown.push_back(t); };
  notice.received({1, 2, 3, 4, 5});
  EXPECT_EQ(shown.size(), 5u);
  shown.clear();
  notice.received({1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].summary.toStdString(), "7 SMS baru");
  EXPECT_EQ(shown[0].body.toStdString(),
            "Dari +628777001, +628777002, +628777003, +628777004, +628777005, +628777006, +628777007");
  EXPECT_EQ(notice.unseen(), 12);
}

TEST(ReceiveNoticeText, NameOrNumberAndTheStartOfTheText) {
  struct Case {
    const char* name;
    const char* number;
    std::string text;
    const char* summary;
    std::string body;
  };
  const Case cases[] = {
      {"Budi", "+6281", "Halo", "SMS dari Budi", "Halo"},
      {"   ", " 0812 ", "  Halo  ", "SMS dari 0812", "Halo"},
      {"", "+6281", "baris satu\nbaris dua", "SMS dari +6281", "baris satu baris dua"},
      {"", "+6281", std::string(100, 'a'), "SMS dari +6281", std::string(100, 'a')},
      {"", "+6281", std::string(101, 'a'), "SMS dari +6281", std::string(99, 'a') + "\u2026"},
  };
  for (const Case& c : cases) {
    const auto t = tirva::ReceiveNotice::noticeText(c.name, c.number, c.text);
    EXPECT_EQ(t.summary.toStdString(), c.summary) << c.text;
    EXPECT_EQ(t.body.toStdString(), c.body) << c.text;
  }
}

// AutoReceive on its own, on a scripted component and a clock the test
// moves: when it reads, polls, waits for a busy window and resends.
class AutoReceiveSteps : public InboxWindow {
 protected:
  class Scripted : public automation::Object {
   public:
    Scripted(std::map<std::string, std::string>* answers, std::vector<std::string>* calls)
        : answers_(answers), calls_(calls) {}
    std::string call(std::string_view text) override {
      calls_->emplace_back(text);
      auto it = answers_->find(std::string(text));
      return it == answers_->end() ? "0" : it->second;
    }

   private:
    std::map<std::string, std::string>* answers_;
    std::vector<std::string>* calls_;
  };

  void SetUp() override {
    InboxWindow::SetUp();
    phone = std::make_unique<tirva::PhoneConnection>(ui, [this] { return std::make_unique<Scripted>(&answers, &calls_); });
    ASSERT_TRUE(phone->InitPhone());
    tirva::AutoReceive::Hooks hooks;
    hooks.resendOutbox = [this](tirva::WindowUi&) { ++resent; };
    hooks.windowBusy = [this] { return busy; };
    hooks.memory = [] { return tirva::MemoryChoice::Sim; };  // one pass a read
    receive = std::make_unique<tirva::AutoReceive>(*phone, ui, hooks);
    calls_.clear();
  }
  void TearDown() override {
    receive.reset();
    phone.reset();
    InboxWindow::TearDown();
  }
  void settings(bool on, int interval, int resend = 0) { receive->setSettings({on, interval, resend, false}, t0); }

  std::map<std::string, std::string> answers{{"Connect()", "1"}, {"InboxRefresh(2)", "1"}};
  sendtest::RecordingUi ui;
  std::unique_ptr<tirva::PhoneConnection> phone;
  std::unique_ptr<tirva::AutoReceive> receive;
  int resent = 0;
  bool busy = false;
  const Clock::time_point t0 = Clock::now();
};

TEST_F(AutoReceiveSteps, SilentPhoneIsPolledAtItsInterval) {
  settings(true, 30);
  receive->tick(t0);
  EXPECT_EQ(called(tirva::AutoReceive::kAnnounceOn), 1);
  EXPECT_FALSE(receive->announcing());
  EXPECT_EQ(called("InboxRefresh(2)"), 1);  // once on connecting
  receive->tick(t0 + std::chrono::seconds(29));
  EXPECT_EQ(called("InboxRefresh(2)"), 1);
  receive->tick(t0 + std::chrono::seconds(30));
  EXPECT_EQ(called("InboxRefresh(2)"), 2);
  receive->tick(t0 + std::chrono::seconds(59));
  receive->tick(t0 + std::chrono::seconds(60));
  EXPECT_EQ(called("InboxRefresh(2)"), 3);
  EXPECT_EQ(called(tirva::AutoReceive::kAnnounceOn), 1);  // once per connection
  EXPECT_TRUE(ui.messages.empty());

  settings(true, 0);  // 0: never polled
  for (int s = 61; s < 3600; s += 60) receive->tick(t0 + std::chrono::seconds(s));
  EXPECT_EQ(called("InboxRefresh(2)"), 3);
}

TEST_F(AutoReceiveSteps, AnnouncementWaitsWhileTheWindowIsBusy) {
  answers[tirva::AutoReceive::kAnnounceOn] = "1";
  settings(true, 30);
  receive->tick(t0);
  EXPECT_TRUE(receive->announcing());
  EXPECT_EQ(called("InboxRefresh(2)"), 1);  // once on connecting
  answers[tirva::AutoReceive::kNewMessages] = "1";
  calls_.clear();
  busy = true;
  receive->tick(t0 + std::chrono::seconds(1));
  ledra::setActivity(ledra::Activity::Sending);
  busy = false;
  receive->tick(t0 + std::chrono::seconds(2));
  EXPECT_TRUE(calls_.empty());  // not even asked while busy
  ledra::setActivity(ledra::Activity::Idle);
  receive->tick(t0 + std::chrono::seconds(3));
  EXPECT_EQ(called("InboxRefresh(2)"), 1);
  answers[tirva::AutoReceive::kNewMessages] = "0";
  receive->tick(t0 + std::chrono::seconds(400));  // an announcing phone is not polled
  EXPECT_EQ(called("InboxRefresh(2)"), 1);
}

TEST_F(AutoReceiveSteps, FailedReadIsLoggedAndTriedAgain) {
  answers[tirva::AutoReceive::kAnnounceOn] = "1";
  answers[tirva::AutoReceive::kNewMessages] = "1";
  answers["InboxRefresh(2)"] = "0";
  settings(true, 30);
  receive->tick(t0);  // the read on connecting and the announced one are one
  EXPECT_EQ(called("InboxRefresh(2)"), 1);
  EXPECT_TRUE(ui.messages.empty());  // no box for a read nobody asked for
  EXPECT_TRUE(std::any_of(ui.log.begin(), ui.log.end(), [](const std::string& l) {
    return l.rfind("Terima SMS otomatis: Terjadi error dalam membaca SMS.", 0) == 0;
  }));
  answers[tirva::AutoReceive::kNewMessages] = "0";
  receive->tick(t0 + std::chrono::seconds(5));
  EXPECT_EQ(called("InboxRefresh(2)"), 1);
  answers["InboxRefresh(2)"] = "1";
  receive->tick(t0 + tirva::kReceiveRetry);
  EXPECT_EQ(called("InboxRefresh(2)"), 2);
}

TEST_F(AutoReceiveSteps, OutboxIsResentEverySoManyMinutes) {
  answers[tirva::AutoReceive::kAnnounceOn] = "1";
  settings(true, 30, 2);
  for (int minute = 0; minute <= 5; ++minute) receive->tick(t0 + std::chrono::minutes(minute));
  EXPECT_EQ(resent, 2);  // at 2 and 4 minutes
  settings(true, 30, 0);
  receive->tick(t0 + std::chrono::minutes(60));
  EXPECT_EQ(resent, 2);
}

TEST_F(AutoReceiveSteps, SwitchedOffTheAnnouncementsStop) {
  answers[tirva::AutoReceive::kAnnounceOn] = "1";
  settings(true, 30);
  receive->tick(t0);
  settings(false, 30);
  calls_.clear();
  receive->tick(t0 + std::chrono::seconds(1));
  receive->tick(t0 + std::chrono::seconds(100));
  EXPECT_EQ(calls_, std::vector<std::string>{tirva::AutoReceive::kAnnounceOff});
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
