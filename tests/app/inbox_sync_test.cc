// "&Sinkron" in the main window against the virtual phone: both memories,
// a second sync that adds nothing, messages of the same second, when the
// phone is emptied, the pop-up, the busy marker and progress while it runs,
// and a phone that vanishes, answers garbage or holds a malformed PDU, and a
// program killed in the middle of a sync.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <set>

#include "framework/record_list_model.h"
#include "framework/status.h"
#include "inbox_window_fixture.h"
#include "support/contact_records.h"

namespace {

namespace glo = ledra::glo;
using apptest::InboxWindow;
using ledra::FileId;
using tirva::Tab;

using InboxSync = InboxWindow;

TEST_F(InboxSync, KeduanyaReadsSimThenPhoneAndAgainAddsNothing) {
  const std::string longText = "Panjang " + std::string(300, 'p');
  ASSERT_TRUE(phone_->deliver("+6281234567", "Halo dari SIM", {"--time", "2024-05-01 10:30:05+07"}));
  ASSERT_TRUE(phone_->deliver("+6281234568", longText));
  ASSERT_TRUE(phone_->deliver("+6281234569", "Привет 😀"));
  ASSERT_TRUE(phone_->deliver("+6281234570", "Halo dari memori HP", {"--memory", "ME"}));
  ASSERT_TRUE(phone_->start());
  testsupport::addContact(1, "Ani", "+6281234567");
  tirva::WindowUtama& w = openWindow();
  testsupport::Answers answers;

  const tirva::SyncOutcome first = w.synchronise(2);
  EXPECT_TRUE(first.completed);
  EXPECT_EQ(first.added, 4);
  EXPECT_EQ(apptest::recordCount(FileId::INBOX), 4);
  EXPECT_EQ(w.countText(Tab::Inbox), "4");
  EXPECT_EQ(column(FileId::INBOX, "INB:TEXT"),
            (std::vector<std::string>{"Halo dari SIM", longText, "Привет 😀", "Halo dari memori HP"}));
  EXPECT_EQ(column(FileId::INBOX, "INB:ID"), (std::vector<std::string>{"1", "2", "3", "4"}));
  // The inbox list, newest number first: date, time, number and the
  // contact's name.
  framework::RecordListModel* m = w.model(Tab::Inbox);
  ASSERT_EQ(m->rowCount(), 4);
  EXPECT_EQ(m->data(m->index(3, 1)).toString(), "2024-05-01");
  EXPECT_EQ(m->data(m->index(3, 2)).toString(), "10:30:05");
  EXPECT_EQ(m->data(m->index(3, 3)).toString(), "+6281234567");
  EXPECT_EQ(m->data(m->index(3, 4)).toString(), "Ani");
  // Two passes, SIM then phone memory, ending on SIM.
  const auto me = std::find(calls_.begin(), calls_.end(), "setMessageMemory(\"ME\")");
  ASSERT_NE(me, calls_.end());
  EXPECT_EQ(std::count(me, calls_.end(), "InboxRefresh(2)"), 1);
  EXPECT_EQ(calls_.back(), "setMessageMemory(\"SM\")");
  EXPECT_EQ(glo::MODEM_MESSAGEMEMORY.value(), "SM");
  EXPECT_EQ(glo::AKTIFITAS, 0);
  EXPECT_EQ(called("InboxClear()"), 0);  // the setting is off
  EXPECT_EQ(framework::statusText(), "");

  calls_.clear();
  const tirva::SyncOutcome second = w.synchronise(2);
  EXPECT_EQ(second.added, 0);
  EXPECT_EQ(second.alreadyStored, 4);
  EXPECT_EQ(apptest::recordCount(FileId::INBOX), 4);
  // A stored message costs no service-centre read.
  EXPECT_EQ(called("getSMS_SMSC(1)"), 0);
}

// Bulk senders and long messages stamp several SMS in one second: each is
// kept; only the same sender with the same text counts as stored.
TEST_F(InboxSync, MessagesOfTheSameSecondAreAllKept) {
  const std::vector<std::string> sameSecond = {"--time", "2024-05-01 08:00:00+07"};
  ASSERT_TRUE(phone_->deliver("+6281111", "promo satu", sameSecond));
  ASSERT_TRUE(phone_->deliver("+6281111", "promo dua", sameSecond));
  ASSERT_TRUE(phone_->deliver("+6282222", "promo satu", sameSecond));
  ASSERT_TRUE(phone_->deliver("+6282222", "promo satu", sameSecond));  // the same SMS twice
  ASSERT_TRUE(phone_->start());
  tirva::WindowUtama& w = openWindow();
  chooseMemory("SIM");
  testsupport::Answers answers;
  EXPECT_EQ(w.synchronise(2).added, 3);
  EXPECT_EQ(apptest::recordCount(FileId::INBOX), 3);
}

// The phone is emptied only after a sync of read and unread messages with
// the setting on and messages found, and then only of what was stored.
TEST_F(InboxSync, PhoneIsEmptiedOnlyWhenAllowed) {
  struct Case {
    int kind;
    const char* setting;
    bool emptied;
  };
  const Case cases[] = {{2, "Y", true}, {1, "Y", false}, {0, "Y", false}, {2, "T", false}};
  ASSERT_TRUE(phone_->start());
  tirva::WindowUtama& w = openWindow();
  chooseMemory("SIM");
  testsupport::Answers answers;
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ", setting " + c.setting);
    std::filesystem::remove(phone_->state() / "SM.txt");
    ASSERT_TRUE(phone_->deliver("+6281", "dibaca", {"--read"}));
    ASSERT_TRUE(phone_->deliver("+6282", "belum dibaca " + std::to_string(c.kind) + c.setting));
    glo::HAPUS_INBOX_HP_SINKRON = c.setting;
    calls_.clear();
    const tirva::SyncOutcome done = w.synchronise(c.kind);
    EXPECT_TRUE(done.completed);
    EXPECT_EQ(called("InboxClear()"), c.emptied ? 1 : 0);
    EXPECT_EQ(phone_->fileLines("SM.txt").empty(), c.emptied);
  }
  // An empty phone: nothing to clear.
  std::filesystem::remove(phone_->state() / "SM.txt");
  glo::HAPUS_INBOX_HP_SINKRON = "Y";
  calls_.clear();
  w.synchronise(2);
  EXPECT_EQ(called("InboxClear()"), 0);
}

// A message that cannot be stored keeps the whole phone inbox: INBOX holds a
// record whose number the next message would take (numbers follow the last
// record in storage order), so that add fails.
TEST_F(InboxSync, FailedAddKeepsThePhoneFull) {
  addMessage(FileId::INBOX, 2, "+6289", "lama");
  addMessage(FileId::INBOX, 1, "+6289", "lebih lama");
  ASSERT_TRUE(phone_->deliver("+6281", "baru"));
  ASSERT_TRUE(phone_->start());
  setting("HPSSMSINBX", "Y");
  tirva::WindowUtama& w = openWindow();
  chooseMemory("SIM");
  testsupport::Answers answers;
  const tirva::SyncOutcome done = w.synchronise(2);
  EXPECT_EQ(done.failed, 1);
  EXPECT_EQ(called("InboxClear()"), 0);
  EXPECT_EQ(phone_->fileLines("SM.txt").size(), 1u);
  const std::string log = programLog();
  EXPECT_NE(log.find("add(inbox) gagal di procedure Window_Utama. routine ReadSMSFromPhone. "), std::string::npos);
  EXPECT_NE(log.find("InboxClear() tidak dijalankan"), std::string::npos);
}

TEST_F(InboxSync, PopupChoosesTheKindAndClosingItDoesNothing) {
  ASSERT_TRUE(phone_->deliver("+6281", "dibaca", {"--read"}));
  ASSERT_TRUE(phone_->deliver("+6282", "belum"));
  ASSERT_TRUE(phone_->start());
  tirva::WindowUtama& w = openWindow();
  auto* popup = w.findChild<QMenu*>("POPUP_SINKRON");
  ASSERT_NE(popup, nullptr);
  QStringList shown;
  for (QAction* a : popup->actions()) shown << a->text() + "=" + a->objectName();
  EXPECT_EQ(shown, (QStringList{"SMS Terbaca=SMS_terbaca", "SMS Belum Terbaca=SMS_belum_terbaca",
                                "Keduanya=Keduanya"}));
  testsupport::Answers answers;
  // Esc closes the pop-up: nothing is read.
  QTimer::singleShot(100, [] {
    if (QWidget* p = QApplication::activePopupWidget()) QTest::keyClick(p, Qt::Key_Escape);
  });
  w.synchroniseButton();
  EXPECT_EQ(called("InboxRefresh(1)") + called("InboxRefresh(0)") + called("InboxRefresh(2)"), 0);
  // Down, Enter: "SMS Terbaca", kind 1.
  QTimer::singleShot(100, [] {
    if (QWidget* p = QApplication::activePopupWidget()) {
      QTest::keyClick(p, Qt::Key_Down);
      QTest::keyClick(p, Qt::Key_Return);
    }
  });
  w.synchroniseButton();
  EXPECT_GE(called("InboxRefresh(1)"), 1);
  EXPECT_EQ(column(FileId::INBOX, "INB:TEXT"), std::vector<std::string>{"dibaca"});
}

// While it syncs the window repaints with "i dari n" and a progress bar,
// the busy marker is 3 and the idle probe sends nothing.
TEST_F(InboxSync, WindowStaysResponsiveAndTheProbeKeepsAway) {
  for (int i = 1; i <= 12; ++i) ASSERT_TRUE(phone_->deliver("+6281", "pesan " + std::to_string(i)));
  ASSERT_TRUE(phone_->start());
  tirva::WindowUtama& w = openWindow();
  chooseMemory("SIM");
  auto* progress = w.findChild<QProgressBar*>();
  ASSERT_NE(progress, nullptr);
  std::set<int> activities;
  std::vector<std::string> statuses;
  bool progressShown = false;
  onCall_ = [&](std::string_view text) {
    if (text.rfind("getSMS_TimeStampRFC", 0) != 0) return;
    activities.insert(glo::AKTIFITAS);
    statuses.push_back(framework::statusText().toStdString());
    progressShown = progressShown || progress->isVisible();
    for (int k = 0; k < 6; ++k) w.timerStep();  // the probe's ticks while the sync runs
  };
  testsupport::Answers answers;
  calls_.clear();
  EXPECT_TRUE(w.synchronise(2).completed);
  onCall_ = {};
  EXPECT_EQ(activities, std::set<int>{3});
  EXPECT_EQ(called("SetCommand(\"AT\")"), 0);
  EXPECT_TRUE(progressShown);
  EXPECT_FALSE(progress->isVisible());
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), "Mendapatkan SMS ke 1 dari 12");
  EXPECT_EQ(statuses.back(), "Mendapatkan SMS ke 12 dari 12");
  EXPECT_EQ(glo::AKTIFITAS, 0);
}

// The phone refuses to empty its SIM inbox: the phone-memory pass of
// "Keduanya" still runs under the busy marker, so the probe keeps away.
TEST_F(InboxSync, AFailedClearKeepsTheProbeAwayDuringTheSecondPass) {
  ASSERT_TRUE(phone_->deliver("+6281", "di SIM"));
  ASSERT_TRUE(phone_->deliver("+6282", "di HP", {"--memory", "ME"}));
  setting("HPSSMSINBX", "Y");
  ASSERT_TRUE(phone_->start());
  tirva::WindowUtama& w = openWindow();
  canned_["InboxClear()"] = "0";
  std::set<int> activities;
  onCall_ = [&](std::string_view text) {
    if (text.rfind("getSMS_TimeStampRFC", 0) != 0) return;
    activities.insert(glo::AKTIFITAS);
    for (int k = 0; k < 6; ++k) w.timerStep();
  };
  testsupport::Answers answers;
  calls_.clear();
  EXPECT_TRUE(w.synchronise(2).completed);
  onCall_ = {};
  EXPECT_EQ(called("InboxClear()"), 2);  // after each pass, both refused
  EXPECT_EQ(activities, std::set<int>{3});
  EXPECT_EQ(called("SetCommand(\"AT\")"), 0);
  EXPECT_EQ(glo::AKTIFITAS, 0);
}

// The phone goes away after the SIM pass: what the SIM pass stored stays,
// nothing is cleared, the error box and log lines say why, and the window
// goes on.
TEST_F(InboxSync, PhoneVanishingBetweenThePassesKeepsWhatWasRead) {
  ASSERT_TRUE(phone_->deliver("+6281", "di SIM"));
  ASSERT_TRUE(phone_->deliver("+6282", "di HP", {"--memory", "ME"}));
  setting("HPSSMSINBX", "Y");
  // Connecting takes 5 command lines (the SIM memory selected last), the
  // check before the sync 1, the SIM pass its listing and one delete, the
  // switch to the phone memory 1: the phone memory's listing finds no phone.
  ASSERT_TRUE(phone_->start({"--vanish-after", "9"}));
  tirva::WindowUtama& w = openWindow();
  framework::ScriptedAnswers answers;
  const tirva::SyncOutcome done = w.synchronise(2);
  EXPECT_FALSE(done.completed);
  EXPECT_EQ(column(FileId::INBOX, "INB:TEXT"), std::vector<std::string>{"di SIM"});
  EXPECT_EQ(phone_->fileLines("ME.txt").size(), 1u);
  ASSERT_EQ(answers.shown().size(), 1u);
  EXPECT_EQ(answers.shown()[0].text.toStdString(),
            "Terjadi error dalam membaca SMS.\nKode Error : " + std::to_string(w.phone().lastErrorCode()) +
                "\nDeskripsi : " + w.phone().lastErrorDescription());
  EXPECT_EQ(answers.shown()[0].icon, framework::Icon::Warning);
  EXPECT_NE(programLog().find("Error on Window_Utama routine ReadSMSFromPhone. "
                              "Glo:Modem_MessageMemory = eq:MemoryHandphone"),
            std::string::npos);
  EXPECT_EQ(glo::MODEM_MESSAGEMEMORY.value(), "SM");
  EXPECT_EQ(glo::AKTIFITAS, 0);
  EXPECT_TRUE(w.isEnabled());
}

TEST_F(InboxSync, GarbageListingIsAnErrorAndClearsNothing) {
  ASSERT_TRUE(phone_->deliver("+6281", "simpan aku"));
  setting("HPSSMSINBX", "Y");
  ASSERT_TRUE(phone_->start({"--garbage", "+CMGL"}));
  tirva::WindowUtama& w = openWindow();
  framework::ScriptedAnswers answers;
  EXPECT_FALSE(w.synchronise(2).completed);
  ASSERT_EQ(answers.shown().size(), 1u);
  EXPECT_TRUE(answers.shown()[0].text.startsWith("Terjadi error dalam membaca SMS.\nKode Error : 9005\n"));
  EXPECT_NE(programLog().find("InboxRefresh(2) gagal. return 0"), std::string::npos);
  EXPECT_EQ(called("InboxClear()"), 0);
  EXPECT_EQ(phone_->fileLines("SM.txt").size(), 1u);
  EXPECT_EQ(apptest::recordCount(FileId::INBOX), 0);
}

// A malformed PDU among good ones: the good ones are stored and cleared, the
// malformed one stays on the phone.
TEST_F(InboxSync, MalformedPduStaysOnThePhone) {
  ASSERT_TRUE(phone_->deliver("+6281", "satu"));
  ASSERT_TRUE(phone_->deliver("+6282", "dua"));
  setting("HPSSMSINBX", "Y");
  ASSERT_TRUE(phone_->start({"--bad-pdu"}));
  tirva::WindowUtama& w = openWindow();
  chooseMemory("SIM");
  testsupport::Answers answers;
  EXPECT_TRUE(w.synchronise(2).completed);
  EXPECT_EQ(column(FileId::INBOX, "INB:TEXT"), (std::vector<std::string>{"satu", "dua"}));
  EXPECT_EQ(called("InboxClear()"), 1);
  EXPECT_TRUE(phone_->fileLines("SM.txt").empty());
  // The malformed entry is still listed by the phone.
  calls_.clear();
  w.synchronise(2);
  EXPECT_EQ(apptest::recordCount(FileId::INBOX), 2);
}

// The synchronising program killed with SIGKILL in the middle of emptying
// the phone: at the next sync every message is in INBOX exactly once and
// the phone still holds what INBOX lacks. The program is this test binary
// run again with only InboxSyncChild.Sync, which syncs the folder and phone
// named in its environment.
TEST_F(InboxSync, KilledMidSyncLosesNothing) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 40; ++i) {
    texts.push_back("pesan nomor " + std::to_string(i));
    ASSERT_TRUE(phone_->deliver("+62812" + std::to_string(i % 7), texts.back(),
                                {"--memory", i % 2 ? "SM" : "ME"}));
  }
  const std::string commandLog = (phone_->dir() / "commands.log").string();
  ASSERT_TRUE(phone_->start({"--baud", "9600", "--log", commandLog}));
  setting("HPSSMSINBX", "Y");

  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("TIRVA_SYNC_CHILD_FOLDER", std::filesystem::current_path().c_str(), 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    ::execl(self.c_str(), self.c_str(), "--gtest_filter=InboxSyncChild.Sync", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Kill it as soon as it deletes messages from the phone.
  bool deleting = false;
  for (int i = 0; i < 3000 && !deleting; ++i) {
    deleting = testsupport::readFile(commandLog).find("AT+CMGD=") != std::string::npos;
    if (!deleting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(deleting) << "the child never started to empty the phone";

  tirva::WindowUtama& w = openWindow();
  testsupport::Answers answers;
  EXPECT_TRUE(w.synchronise(2).completed);
  std::vector<std::string> stored = column(FileId::INBOX, "INB:TEXT");
  std::sort(stored.begin(), stored.end());
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(stored, texts);
}

TEST(InboxSyncChild, Sync) {
  const char* folder = std::getenv("TIRVA_SYNC_CHILD_FOLDER");
  if (!folder) GTEST_SKIP() << "runs only as the child of KilledMidSyncLosesNothing";
  testsupport::ensureApp();
  static ledra::IniFile ini("Tirva.INI");
  ledra::init(nullptr, &ini);
  std::filesystem::current_path(folder);
  tirva::WindowOptions o;
  o.pause = [](int) {};
  o.openImmediately = false;
  tirva::WindowUtama w(std::move(o));
  w.show();
  w.afterOpen();
  framework::ScriptedAnswers answers;
  w.synchronise(2);
}

}  // namespace
