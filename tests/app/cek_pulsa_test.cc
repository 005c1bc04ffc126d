// Cek_Pulsa headless against the virtual phone, by keys: its labels and
// help, the balance code by Enter, a two-level menu answered in the reply
// entry, Esc ending an open menu, a code the network never answers, and the
// code remembered in the configuration.
#include "cek_pulsa.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <fstream>

#include "fenum/config.h"
#include "framework/help.h"
#include "ledra/store.h"
#include "phone_window_fixture.h"

namespace {

namespace glo = ledra::glo;
using testsupport::child;

constexpr const char* kBalance = "Sisa pulsa Anda Rp 25.000. Aktif s.d. 31-12-2026. Info paket: *123#";

class CekPulsaTest : public apptest::PhoneWindowFixture {
 protected:
  CekPulsaTest() : PhoneWindowFixture("cek-pulsa") {}
  void SetUp() override {
    PhoneWindowFixture::SetUp();
    ASSERT_TRUE(ledra::createRecordFile(ledra::FileId::CONFIG, "config.dat").ok());
  }
  // The phone, with every command it gets written to commandLog().
  void startPhone(const std::vector<std::string>& switches = {}) {
    std::vector<std::string> all = {"--log", commandLog()};
    all.insert(all.end(), switches.begin(), switches.end());
    PhoneWindowFixture::startPhone(all);
  }
  std::string commandLog() const { return (phone_->dir() / "commands.log").string(); }
  int commandsSent(const std::string& command) const {
    std::ifstream in(commandLog());
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.ends_with(" " + command);
    return n;
  }
  // Opens the window, runs `act` in it and returns when it has closed.
  void withWindow(const std::function<void(QWidget*)>& act, int timeoutMs = 15000) {
    testsupport::runWhenModal(act, timeoutMs);
    tirva::Cek_Pulsa(*connection_);
    testsupport::expectNoModalLeft();
  }
  // Types into the focused widget, as a person does.
  static void type(QWidget* w, const QString& text) { QTest::keyClicks(w->focusWidget(), text); }
  static void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { testsupport::pressKey(w, k, m); }
  static QString answer(QWidget* w) { return child<QPlainTextEdit>(w, "JAWABAN")->toPlainText(); }
};

TEST_F(CekPulsaTest, LabelsNameTheirEntriesAndF1OpensItsHelp) {
  startPhone();
  QStringList topics;
  auto previous = framework::setHelpHandler([&](const QString& t) { topics << t; });
  withWindow([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Cek Pulsa");
    std::map<QString, QString> buddies;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->buddy()) buddies[l->text()] = l->buddy()->objectName();
    EXPECT_EQ(buddies, (std::map<QString, QString>{
                           {"K&ode USSD :", "KODE"}, {"&Jawaban :", "JAWABAN"}, {"B&alasan :", "BALASAN"}}));
    EXPECT_TRUE(child<QLineEdit>(w, "KODE")->hasFocus());
    EXPECT_EQ(child<QLineEdit>(w, "KODE")->text(), "*888#");  // first start
    EXPECT_TRUE(child<QPlainTextEdit>(w, "JAWABAN")->isReadOnly());
    EXPECT_FALSE(child<QLineEdit>(w, "BALASAN")->isEnabled());
    EXPECT_FALSE(child<QAbstractButton>(w, "BALAS")->isEnabled());
    EXPECT_EQ(child<QAbstractButton>(w, "KIRIM")->text(), " &Kirim");
    EXPECT_EQ(child<QAbstractButton>(w, "BALAS")->text(), " &Balas");
    EXPECT_EQ(child<QAbstractButton>(w, "KELUAR")->text(), " &Keluar");
    key(w, Qt::Key_F1);
    key(w, Qt::Key_Escape);
  });
  framework::setHelpHandler(previous);
  EXPECT_EQ(topics, QStringList{"CekPulsa.htm"});
}

TEST_F(CekPulsaTest, EnterSendsTheBalanceCodeAndShowsTheWholeAnswer) {
  startPhone();
  withWindow([](QWidget* w) {
    key(w, Qt::Key_Return);  // in the code entry: " &Kirim"
    EXPECT_EQ(answer(w), kBalance);
    EXPECT_TRUE(child<QPlainTextEdit>(w, "JAWABAN")->hasFocus());  // read next by the screen reader
    EXPECT_FALSE(child<QLineEdit>(w, "BALASAN")->isEnabled());
    // Tab to " &Keluar" and press it.
    while (QApplication::focusWidget() != child<QAbstractButton>(w, "KELUAR")) key(w, Qt::Key_Tab);
    key(w, Qt::Key_Space);
  });
  EXPECT_EQ(fenum::GET_KONFIGURASI(fenum::settings::KODEPULSA), "*888#");
  EXPECT_EQ(commandsSent("AT+CUSD=2"), 0);  // no session was open
  EXPECT_EQ(glo::AKTIFITAS, 0);
}

TEST_F(CekPulsaTest, MenuAnsweredInTheReplyEntryAndTheCodeRemembered) {
  startPhone();
  withWindow([](QWidget* w) {
    auto* code = child<QLineEdit>(w, "KODE");
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    type(w, "*123#");
    key(w, Qt::Key_Return);
    EXPECT_EQ(answer(w), "Menu Tirva Cell:\n1 Paket Internet\n2 Cek Kuota");
    EXPECT_TRUE(child<QLineEdit>(w, "BALASAN")->hasFocus());
    EXPECT_TRUE(child<QAbstractButton>(w, "BALAS")->isEnabled());
    type(w, "1");
    key(w, Qt::Key_Return);  // " &Balas" while the menu is open
    EXPECT_EQ(answer(w), "Paket Internet:\n1 Harian 5rb\n2 Mingguan 20rb");
    EXPECT_TRUE(child<QLineEdit>(w, "BALASAN")->text().isEmpty());  // ready for the next reply
    type(w, "1");
    key(w, Qt::Key_Tab);  // from the reply entry to " &Balas"
    EXPECT_EQ(QApplication::focusWidget(), child<QAbstractButton>(w, "BALAS"));
    key(w, Qt::Key_Space);
    EXPECT_EQ(answer(w), "Paket Harian 5rb aktif. Terima kasih.");
    EXPECT_FALSE(child<QLineEdit>(w, "BALASAN")->isEnabled());
    key(w, Qt::Key_Escape);
  });
  EXPECT_EQ(fenum::GET_KONFIGURASI(fenum::settings::KODEPULSA), "*123#");
  EXPECT_EQ(commandsSent("AT+CUSD=2"), 0);  // the network had closed the menu itself
  // The next opening offers the code sent last.
  withWindow([](QWidget* w) {
    EXPECT_EQ(child<QLineEdit>(w, "KODE")->text(), "*123#");
    key(w, Qt::Key_Escape);
  });
}

TEST_F(CekPulsaTest, EscEndsAnOpenMenu) {
  startPhone();
  withWindow([](QWidget* w) {
    QTest::keyClick(child<QLineEdit>(w, "KODE"), Qt::Key_A, Qt::ControlModifier);
    type(w, "*123#");
    key(w, Qt::Key_Return);
    EXPECT_TRUE(child<QLineEdit>(w, "BALASAN")->isEnabled());
    key(w, Qt::Key_Escape);
  });
  EXPECT_EQ(commandsSent("AT+CUSD=2"), 1);
  EXPECT_EQ(connection_->call("getUSSDSessionOpen()"), "0");
}

TEST_F(CekPulsaTest, ACodeNeverAnsweredEndsWithAMessage) {
  startPhone();
  testsupport::Answers answers;
  answers.expect("Kode USSD tidak mendapat jawaban dari jaringan.\nErrorcode : 9003\n"
                 "Description : the network did not answer the USSD code *999# in time",
                 1);
  withWindow([](QWidget* w) {
    QTest::keyClick(child<QLineEdit>(w, "KODE"), Qt::Key_A, Qt::ControlModifier);
    type(w, "*999#");
    key(w, Qt::Key_Return);
    EXPECT_EQ(answer(w), "");
    EXPECT_TRUE(child<QLineEdit>(w, "KODE")->hasFocus());
    // The phone is still there: the balance code answers.
    QTest::keyClick(child<QLineEdit>(w, "KODE"), Qt::Key_A, Qt::ControlModifier);
    type(w, "*888#");
    key(w, Qt::Key_Return);
    EXPECT_EQ(answer(w), kBalance);
    key(w, Qt::Key_Escape);
  });
  EXPECT_EQ(glo::AKTIFITAS, 0);
}

TEST_F(CekPulsaTest, AModemThatWantsPackedCodesAnswersTheSame) {
  startPhone({"--ussd-packed"});
  withWindow([](QWidget* w) {
    key(w, Qt::Key_Return);
    EXPECT_EQ(answer(w), kBalance);
    key(w, Qt::Key_Escape);
  });
}

}  // namespace
