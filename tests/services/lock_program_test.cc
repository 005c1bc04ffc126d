// The lock window "Akses", driven as the user would: typing, Enter, the
// buttons and the window's close button.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "fenum/lock_password.h"
#include "fenum/windows.h"
#include "ledra/globals.h"
#include "support/gui.h"

namespace {

using testsupport::Answers;

// Drives fenum::LOCK_PROGRAM against the global ledra::glo::PASSWORD. Each test registers its
// script with runWhenModal before making the call, since the window is modal for the whole call.
// Results seen: 0 for the right password, 2 for Keluar without a question, 1 for Ya on the exit
// question, and 5 for any other close.
class LockProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::ensureApp();
    // One hash serves the whole suite; it lives on the heap so that TearDownTestSuite can delete
    // the static pointer and set it back to null.
    hash_ = new std::string(fenum::hashLockPassword("Rahasia"));
  }
  static void TearDownTestSuite() {
    delete hash_;
    hash_ = nullptr;
  }
  // Set again before every test, since StoredValuesThatAreNotHashes writes other values into the
  // global.
  void SetUp() override { ledra::glo::PASSWORD = *hash_; }
  void TearDown() override {
    ledra::glo::PASSWORD = "";
    // Fails the test if a dialog or message box is still open, so one test's leftover window does
    // not carry into the next.
    testsupport::expectNoModalLeft();
  }

  static void expectWrongPassword(Answers& answers) {
    // Answer 1 is the only button, "&OK"; the caption, icon and button labels are expected as well
    // as the text.
    auto& e = answers.expect("Password salah!", 1);
    e.caption = "Tirva";
    e.icon = framework::Icon::Information;
    e.buttons = "&OK";
  }
  static void expectExitQuestion(Answers& answers, int answer) {
    auto& e = answers.expect("Keluar dari Tirva ?", answer);
    e.caption = "Tirva";
    e.icon = framework::Icon::Question;
    // Buttons count from 1 in this "|"-separated list: 1 is "&Ya", which ends the program, and the
    // default, 2, is "&Tidak".
    e.buttons = "&Ya|&Tidak";
    e.defaultButton = 2;
  }

  static std::string* hash_;
};

std::string* LockProgram::hash_ = nullptr;

TEST_F(LockProgram, WindowAsItOpens) {
  Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Akses");
    auto* entry = testsupport::child<QLineEdit>(dialog, "PASSWORD");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "");
    EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
    // Ten characters, the same limit lockPasswordMatches applies when it compares clear passwords.
    EXPECT_EQ(entry->maxLength(), 10);
    EXPECT_TRUE(entry->hasFocus());
    EXPECT_EQ(testsupport::child<QPushButton>(dialog, "OK")->text(), "&OK");
    EXPECT_EQ(testsupport::child<QPushButton>(dialog, "KELUAR")->text(), " &Keluar");
    dialog->close();
  });
  // Closing with the window's own button gives 5, and no message is expected.
  EXPECT_EQ(fenum::LOCK_PROGRAM(0), 5);
}

TEST_F(LockProgram, RightPasswordWithTrailingBlanksOpens) {
  Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    // The three trailing blanks are dropped before the check, so this entry matches the hash of
    // "Rahasia".
    testsupport::typeInto(dialog, "PASSWORD", "Rahasia   ");
    testsupport::clickButton(dialog, "&OK");
  });
  EXPECT_EQ(fenum::LOCK_PROGRAM(1), 0);
}

TEST_F(LockProgram, EnterInTheEntryIsOk) {
  Answers answers;
  testsupport::runWhenModal([](QWidget* dialog) {
    testsupport::typeInto(dialog, "PASSWORD", "Rahasia");
    QTest::keyClick(testsupport::child<QLineEdit>(dialog, "PASSWORD"), Qt::Key_Return);
  });
  EXPECT_EQ(fenum::LOCK_PROGRAM(0), 0);
}

TEST_F(LockProgram, EnterWithAWrongPasswordIsRefusedLikeOk) {
  Answers answers;
  expectWrongPassword(answers);
  testsupport::runWhenModal([](QWidget* dialog) {
    auto* entry = testsupport::child<QLineEdit>(dialog, "PASSWORD");
    testsupport::typeInto(dialog, "PASSWORD", "salah");
    // Key_Enter is the keypad key and Key_Return the main one; both act as OK.
    QTest::keyClick(entry, Qt::Key_Enter);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
  });
  EXPECT_EQ(fenum::LOCK_PROGRAM(0), 5);
}

TEST_F(LockProgram, OtherLetterCaseIsRefusedAndTheEntryKeepsItsText) {
  Answers answers;
  expectWrongPassword(answers);
  testsupport::runWhenModal([](QWidget* dialog) {
    auto* entry = testsupport::child<QLineEdit>(dialog, "PASSWORD");
    testsupport::typeInto(dialog, "PASSWORD", "rahasia");
    testsupport::clickButton(dialog, "&OK");
    EXPECT_TRUE(dialog->isVisible());
    // The refused entry keeps its text rather than being cleared, so the user can edit it.
    EXPECT_EQ(entry->text(), "rahasia");
    // The user corrects the first letter and tries again.
    entry->setCursorPosition(0);
    // With the cursor at the start, Delete removes the "r" and the next line types "R", giving
    // "Rahasia".
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, "R");
    testsupport::clickButton(dialog, "&OK");
  });
  EXPECT_EQ(fenum::LOCK_PROGRAM(1), 0);
}

TEST_F(LockProgram, TenWrongAttemptsLeaveTheWindowOpen) {
  Answers answers;
  // One expectation for each wrong attempt; the count check at the end shows that the final right
  // entry raises no message.
  for (int i = 0; i < 10; ++i) expectWrongPassword(answers);
  testsupport::runWhenModal([](QWidget* dialog) {
    // An empty entry counts as wrong here because the stored value is a hash; an empty entry
    // matches only an empty stored value.
    const char* tries[] = {"RAHASIA", "Rahasi", "Rahasia1", " Rahasia", "x", "", "rahasia", "12345", "Rahasia!", "r"};
    for (const char* attempt : tries) {
      testsupport::typeInto(dialog, "PASSWORD", attempt);
      testsupport::clickButton(dialog, "&OK");
      EXPECT_TRUE(dialog->isVisible()) << attempt;
    }
    testsupport::typeInto(dialog, "PASSWORD", "Rahasia");
    testsupport::clickButton(dialog, "&OK");
  });
  EXPECT_EQ(fenum::LOCK_PROGRAM(0), 0);
  EXPECT_EQ(answers.shown().size(), 10u);
}

TEST_F(LockProgram, EnterOnAFocusedKeluarIsKeluarNotOk) {
  Answers answers;  // no "Password salah!": "&OK" is not pressed
  testsupport::runWhenModal([](QWidget* dialog) {
    testsupport::typeInto(dialog, "PASSWORD", "salah");
    testsupport::tabTo(dialog, testsupport::child<QWidget>(dialog, "KELUAR"));
    // Enter goes to the focused Keluar button rather than to OK, and with argument 0 no exit
    // question follows.
    testsupport::pressOnFocused(Qt::Key_Return);
  });
  EXPECT_EQ(fenum::LOCK_PROGRAM(0), 2);
}

TEST_F(LockProgram, KeluarAtStartUpEndsWithoutAsking) {
  Answers answers;  // no message expected
  testsupport::runWhenModal([](QWidget* dialog) { testsupport::clickButton(dialog, " &Keluar"); });
  // With argument 0, Keluar returns 2 at once; with argument 1 it asks first, as the next tests
  // show.
  EXPECT_EQ(fenum::LOCK_PROGRAM(0), 2);
}

TEST_F(LockProgram, KeluarWhileLockedAsksAndYaEnds) {
  Answers answers;
  expectExitQuestion(answers, 1);
  testsupport::runWhenModal([](QWidget* dialog) { testsupport::clickButton(dialog, " &Keluar"); });
  // Ya ends the call with 1, which differs from the 2 of a Keluar that was not asked about.
  EXPECT_EQ(fenum::LOCK_PROGRAM(1), 1);
}

TEST_F(LockProgram, TidakKeepsTheLockWindowOpen) {
  Answers answers;
  expectExitQuestion(answers, 2);
  testsupport::runWhenModal([](QWidget* dialog) {
    testsupport::clickButton(dialog, " &Keluar");
    // Tidak goes back to the lock window, which still accepts the password.
    EXPECT_TRUE(dialog->isVisible());
    testsupport::typeInto(dialog, "PASSWORD", "Rahasia");
    testsupport::clickButton(dialog, "&OK");
  });
  EXPECT_EQ(fenum::LOCK_PROGRAM(1), 0);
}

TEST_F(LockProgram, ClosingTheWindowOtherwiseGives5) {
  struct Row {
    const char* how;
    void (*close)(QWidget*);
  } rows[] = {
      {"close button", [](QWidget* d) { d->close(); }},
      {"Escape", [](QWidget* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); }},
  };
  for (const Row& r : rows) {
    Answers answers;
    testsupport::runWhenModal([&r](QWidget* dialog) {
      testsupport::typeInto(dialog, "PASSWORD", "Rahasia");  // typed, never confirmed
      // Neither way confirms the right password that was typed, so the result stays 5.
      r.close(dialog);
    });
    EXPECT_EQ(fenum::LOCK_PROGRAM(1), 5) << r.how;
  }
}

// Protection on with an empty "PWD", and a clear password kept by a
// settings file from before hashing.
TEST_F(LockProgram, StoredValuesThatAreNotHashes) {
  struct Row {
    const char* stored;
    const char* entry;
  } rows[] = {{"", ""}, {"", "     "}, {"lama", "lama  "}};
  for (const Row& r : rows) {
    // Replaces the hash set in SetUp for this row; in the last row, the clear "lama" matches even
    // though the entry has trailing blanks.
    ledra::glo::PASSWORD = r.stored;
    Answers answers;
    testsupport::runWhenModal([&r](QWidget* dialog) {
      testsupport::typeInto(dialog, "PASSWORD", r.entry);
      testsupport::clickButton(dialog, "&OK");
    });
    EXPECT_EQ(fenum::LOCK_PROGRAM(0), 0) << "[" << r.stored << "] [" << r.entry << "]";
  }
}

TEST_F(LockProgram, EachCallStartsEmpty) {
  Answers answers;
  expectWrongPassword(answers);
  testsupport::runWhenModal([](QWidget* dialog) {
    testsupport::typeInto(dialog, "PASSWORD", "salah");
    testsupport::clickButton(dialog, "&OK");
    dialog->close();
  });
  // The second call below checks that the wrong entry from this call does not show up in the next
  // one.
  EXPECT_EQ(fenum::LOCK_PROGRAM(1), 5);
  testsupport::runWhenModal([](QWidget* dialog) {
    EXPECT_EQ(testsupport::child<QLineEdit>(dialog, "PASSWORD")->text(), "");
    dialog->close();
  });
  EXPECT_EQ(fenum::LOCK_PROGRAM(1), 5);
}

}  // namespace
