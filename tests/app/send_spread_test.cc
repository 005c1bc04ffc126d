// Sending through several modems at once against several virtual phones
// over real pseudo-terminals: each recipient reaches exactly one phone and
// is filed in Sent Item once, a phone that vanishes mid-list leaves its
// rest to the others, Esc stops every modem, the setting PORTTAMBAHAN read
// as ports, delivery reports of every phone filed, and in the main window
// "&Kirim Semua SMS" and the composer, pressed by key, using both phones.
#include "send_spread.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <map>
#include <set>

#include "delivery_reports.h"
#include "phone/phone.h"
#include "send_test_support.h"
#include "support/env_var.h"
#include "support/gui.h"
#include "window_utama.h"

namespace {

using ledra::FileId;
using sendtest::addRecipient;
using sendtest::Filed;
using sendtest::received;
using sendtest::records;

std::string numberOf(int i) { return "+6281200" + std::to_string(100 + i); }

class SendSpreadTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ensureApp(); }

  // Starts `count` phones (the first is the main one, connected here).
  void startPhones(int count, const std::map<int, std::vector<std::string>>& switches = {}) {
    for (int i = 0; i < count; ++i) {
      phones_.push_back(std::make_unique<testing_modem::PhoneSim>(apptest::testFolderName("spread-" + std::to_string(i) + "-")));
      const auto it = switches.find(i);
      ASSERT_TRUE(phones_.back()->start(it == switches.end() ? std::vector<std::string>{} : it->second));
    }
    main_ = sendtest::connectedComponent(phones_[0]->link());
    ASSERT_TRUE(main_);
  }
  tirva::SpreadModems modems() {
    tirva::SpreadModems m{.main = main_.get(), .mainName = "COM1"};
    for (std::size_t i = 1; i < phones_.size(); ++i) m.extraPorts.push_back(phones_[i]->link());
    m.open = [](const std::string& link) { return sendtest::connectedComponent(link); };
    return m;
  }
  // Every message every phone received, by text.
  std::multiset<std::string> allReceived() {
    std::multiset<std::string> out;
    for (const auto& p : phones_)
      for (const auto& r : received(*p)) out.insert(r.text);
    return out;
  }
  std::multiset<std::string> texts(FileId id) {
    std::multiset<std::string> out;
    for (const Filed& f : records(id)) out.insert(f.text);
    return out;
  }

  sendtest::ProgramFolder folder_;
  std::vector<std::unique_ptr<testing_modem::PhoneSim>> phones_;
  std::unique_ptr<automation::Object> main_;
  sendtest::RecordingUi ui_;
  tirva::OutgoingMessage msg_{.text = "Halo #NOHP#"};
};

TEST_F(SendSpreadTest, EachRecipientGoesThroughOnePhoneAndIsFiledOnce) {
  startPhones(3);
  std::multiset<std::string> expected;
  for (int i = 0; i < 15; ++i) {
    addRecipient(msg_, numberOf(i));
    expected.insert("Halo " + numberOf(i));
  }
  tirva::SendTally tally;
  tirva::sendSpread(modems(), ui_, {{msg_, {}}}, {.pauseMs = 50}, tally);

  EXPECT_EQ(tally.sent, 15);
  EXPECT_EQ(tally.failed, 0);
  EXPECT_EQ(allReceived(), expected);
  EXPECT_EQ(texts(FileId::SENT_ITEM), expected);
  for (const auto& p : phones_) EXPECT_GT(received(*p).size(), 0u) << "a phone was left idle: " << p->link();
  // Each Sent Item record's number is its text's number.
  for (const Filed& f : records(FileId::SENT_ITEM)) EXPECT_EQ("Halo " + f.number, f.text);
  EXPECT_TRUE(records(FileId::OUTBOX).empty());
  // The status line names the total and each modem's count; the progress
  // ends at the total.
  ASSERT_FALSE(ui_.statuses.empty());
  EXPECT_NE(ui_.statuses.back().find(" dari 15 Ke Nomor "), std::string::npos) << ui_.statuses.back();
  EXPECT_NE(ui_.statuses.back().find("[COM1: "), std::string::npos) << ui_.statuses.back();
  ASSERT_FALSE(ui_.progress.empty());
  EXPECT_EQ(ui_.progress.back(), std::make_pair(15, 15));
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

TEST_F(SendSpreadTest, APhoneThatVanishesLeavesItsRestToTheOthersAndNothingGoesTwice) {
  // The second phone closes its line after a few commands (cable pulled).
  startPhones(3, {{1, {"--vanish-after", "8"}}});
  std::multiset<std::string> all;
  for (int i = 0; i < 18; ++i) {
    addRecipient(msg_, numberOf(i));
    all.insert("Halo " + numberOf(i));
  }
  tirva::SendTally tally;
  tirva::sendSpread(modems(), ui_, {{msg_, {}}}, {.pauseMs = 100}, tally);

  const std::multiset<std::string> got = allReceived();
  const std::multiset<std::string> sent = texts(FileId::SENT_ITEM);
  const std::multiset<std::string> outbox = texts(FileId::OUTBOX);
  EXPECT_LT(received(*phones_[1]).size(), 6u) << "the vanishing phone took its share anyway";
  // Nothing reached a phone twice, nothing was filed twice, and what was
  // filed as sent is what the phones received.
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size());
  EXPECT_EQ(sent, got);
  // Only the message in the vanished phone's hands goes to the Outbox; the
  // others sent all the rest.
  EXPECT_LE(outbox.size(), 1u);
  std::multiset<std::string> filed = sent;
  filed.insert(outbox.begin(), outbox.end());
  EXPECT_EQ(filed, all);
  EXPECT_EQ(tally.sent + tally.failed, 18);
}

TEST_F(SendSpreadTest, WithNoModemLeftTheRestGoesToTheOutbox) {
  // Two phones that both vanish early: what neither sent is refused into
  // the Outbox, each once.
  startPhones(2, {{0, {"--vanish-after", "8"}}, {1, {"--vanish-after", "8"}}});
  std::multiset<std::string> all;
  for (int i = 0; i < 20; ++i) {
    addRecipient(msg_, numberOf(i));
    all.insert("Halo " + numberOf(i));
  }
  tirva::SendTally tally;
  tirva::sendSpread(modems(), ui_, {{msg_, {}}}, {.pauseMs = 0}, tally);

  const std::multiset<std::string> sent = texts(FileId::SENT_ITEM);
  std::multiset<std::string> filed = sent;
  const std::multiset<std::string> outbox = texts(FileId::OUTBOX);
  filed.insert(outbox.begin(), outbox.end());
  EXPECT_EQ(sent, allReceived());
  EXPECT_EQ(filed, all);
  EXPECT_GT(outbox.size(), 0u);
  EXPECT_EQ(tally.sent, static_cast<int>(sent.size()));
  EXPECT_EQ(tally.failed, static_cast<int>(outbox.size()));
}

TEST_F(SendSpreadTest, EscStopsEveryModemAfterItsCurrentMessage) {
  startPhones(2);
  for (int i = 0; i < 20; ++i) addRecipient(msg_, numberOf(i));
  ui_.stopWhen = [] { return records(FileId::SENT_ITEM).size() >= 4; };
  tirva::SendTally tally;
  tirva::sendSpread(modems(), ui_, {{msg_, {}}}, {.pauseMs = 300}, tally);

  EXPECT_TRUE(tally.stopped);
  const std::multiset<std::string> sent = texts(FileId::SENT_ITEM);
  EXPECT_EQ(sent, allReceived());
  EXPECT_GE(tally.sent, 4);
  EXPECT_LT(tally.sent, 20);
  EXPECT_EQ(tally.sent + tally.unsent, 20);
  EXPECT_TRUE(records(FileId::OUTBOX).empty());
}

TEST_F(SendSpreadTest, DeliveryReportsOfEveryPhoneReachSentItem) {
  // The extra phone's reports are read by its own modem before it closes;
  // the main phone's by the window's look afterwards, as with one modem.
  ASSERT_TRUE(fenum::UPDATE_KONFIGURASI("Y", "LAPORANKIRIM").ok());
  const std::vector<std::string> reports = {"--status-reports", "--report-delay-ms", "100"};
  startPhones(2, {{0, reports}, {1, reports}});
  for (int i = 0; i < 6; ++i) addRecipient(msg_, numberOf(i));
  tirva::SendTally tally;
  tirva::sendSpread(modems(), ui_, {{msg_, {}}}, {.pauseMs = 50}, tally);
  ASSERT_EQ(tally.sent, 6);
  ASSERT_GT(received(*phones_[1]).size(), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  tirva::collectDeliveryReports(tirva::Phone(main_.get()), [](const std::string&) {});
  for (const Filed& f : records(FileId::SENT_ITEM))
    EXPECT_EQ(tirva::deliveryOf(static_cast<std::int32_t>(f.id)).status, tirva::kDelivered) << f.number;
}

TEST_F(SendSpreadTest, ExtraPortsAreReadFromTheSetting) {
  struct Case {
    const char* stored;
    std::vector<std::string> ports;
  };
  const Case cases[] = {
      {"", {}},
      {"COM2", {"COM2"}},
      {" COM2, com3 ;COM4", {"COM2", "com3", "COM4"}},
      {"COM1,COM2,com2,,", {"COM2"}},  // the main port and repeats left out
  };
  ASSERT_TRUE(fenum::UPDATE_KONFIGURASI("COM1", "COMPORT").ok());
  for (const Case& c : cases) {
    ASSERT_TRUE(fenum::UPDATE_KONFIGURASI(c.stored, "PORTTAMBAHAN").ok());
    EXPECT_EQ(tirva::extraPorts(), c.ports) << c.stored;
  }
}

// Presses a button by key: focused, then Space.
void pressButton(QWidget* root, const QString& text) {
  QAbstractButton* b = testsupport::buttonByText(root, text);
  ASSERT_NE(b, nullptr) << text.toStdString();
  b->setFocus();
  QTest::keyClick(b, Qt::Key_Space);
}

// The main window with a second phone set as "Modem tambahan" (COM2 in
// [Ports] of Tirva.INI, as scripts/run sets it with TIRVA_PHONES=2).
class SpreadWindowTest : public SendSpreadTest {
 protected:
  void SetUp() override {
    SendSpreadTest::SetUp();
    for (int i = 0; i < 2; ++i) {
      phones_.push_back(
          std::make_unique<testing_modem::PhoneSim>(apptest::testFolderName("spread-w" + std::to_string(i) + "-")));
      ASSERT_TRUE(phones_.back()->start());
    }
    sendtest::windowSettings(phones_[0]->link(), {{"PORTTAMBAHAN", "COM2"}});
    testsupport::writeFile("Tirva.INI",
                           "[Ports]\nCOM1=" + phones_[0]->link() + "\nCOM2=" + phones_[1]->link() + "\n");
    std::filesystem::create_directories("state");
    stateHome_ = std::make_unique<testsupport::EnvVar>("XDG_STATE_HOME", (folder_.path() / "state").string());
  }
  void TearDown() override { window_.reset(); }
  tirva::WindowUtama& openWindow() {
    tirva::WindowOptions o;
    o.idleSeconds = [] { return 0; };
    o.pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 50))); };
    o.openImmediately = false;
    window_ = std::make_unique<tirva::WindowUtama>(std::move(o));
    window_->show();
    window_->afterOpen();
    return *window_;
  }
  // Both phones received something, and together exactly `expected`, each
  // also in Sent Item once.
  void expectBothPhonesSent(const std::multiset<std::string>& expected) {
    EXPECT_EQ(allReceived(), expected);
    EXPECT_EQ(texts(FileId::SENT_ITEM), expected);
    EXPECT_GT(received(*phones_[0]).size(), 0u);
    EXPECT_GT(received(*phones_[1]).size(), 0u);
  }

  std::unique_ptr<testsupport::EnvVar> stateHome_;
  std::unique_ptr<tirva::WindowUtama> window_;
};

TEST_F(SpreadWindowTest, KirimSemuaSmsSendsTheOutboxThroughBothPhones) {
  {
    ledra::FileManager& f = ledra::access(FileId::OUTBOX);
    ASSERT_EQ(f.open(), 0);
    for (int i = 1; i <= 6; ++i) {
      f.buffer().blank();
      f.buffer().setNumber(ledra::OUTB::ID, i);
      f.buffer().setText(ledra::OUTB::NO_HANDPHONE, numberOf(i));
      f.buffer().setText(ledra::OUTB::TEXT, "Pesan " + std::to_string(i));
      ASSERT_TRUE(f.add().ok());
    }
    (void)f.close();
  }
  openWindow().showFolder(tirva::Tab::Outbox);
  auto* sendAll = testsupport::child<QPushButton>(window_.get(), "KIRIM_SEMUA_OUTBOX");
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  sendAll->setFocus();
  QTest::keyClick(sendAll, Qt::Key_Space);

  EXPECT_EQ(window_->countText(tirva::Tab::Outbox), "0");
  std::multiset<std::string> expected;
  for (int i = 1; i <= 6; ++i) expected.insert("Pesan " + std::to_string(i));
  expectBothPhonesSent(expected);
  EXPECT_EQ(folder_.sounds, (std::vector<std::string>{"suara/sms_ok.wav"}));
}

TEST_F(SpreadWindowTest, TheComposerSendsToSeveralNumbersThroughBothPhones) {
  openWindow();
  testsupport::runWhenModal([](QWidget* w) {
    for (const char* number : {"0811111", "0822222", "0833333", "0844444"}) {
      testsupport::typeInto(w, "LOC:NOMOR_HANDPHONE", number);
      pressButton(w, "&Tambahkan");
    }
    testsupport::typeInto(w, "LOC:PESAN_SMS", "Untuk #NOHP#");
    sendtest::pressWhenActive(w, Qt::Key_S, Qt::ControlModifier);
  });
  sendtest::pressWhenActive(window_.get(), Qt::Key_F5);
  testsupport::expectNoModalLeft();

  expectBothPhonesSent({"Untuk 0811111", "Untuk 0822222", "Untuk 0833333", "Untuk 0844444"});
  EXPECT_EQ(window_->countText(tirva::Tab::SentItem), "4");
  EXPECT_EQ(ledra::glo::AKTIFITAS, 0);
}

}  // namespace
