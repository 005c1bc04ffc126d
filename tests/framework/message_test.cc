// The message function: button lists, the handler seam, the scripted
// answerer, and real message boxes answered by keyboard.
#include <QMessageBox>

#include "framework/error_display.h"
#include "framework/message.h"
#include "framework/scripted_answers.h"
#include "support/gui.h"

namespace {

using framework::Icon;

TEST(ButtonTexts, SplitsTheButtonListKeepingMnemonics) {
  struct Case {
    QString list;
    QStringList texts;
  } cases[] = {
      {"&Ya|&Tidak", {"&Ya", "&Tidak"}},
      {"&OK", {"&OK"}},
      {"O&k", {"O&k"}},
      {" &Yes | &No ", {"&Yes", "&No"}},
      {"&Ya||&Tidak", {"&Ya", "&Tidak"}},
      {"", {"&OK"}},
  };
  // The list is split on '|', entries are trimmed, empty entries are dropped and the '&' mnemonics
  // are kept. An empty list falls back to a single "&OK".
  for (const Case& c : cases) EXPECT_EQ(framework::buttonTexts(c.list), c.texts) << c.list.toStdString();
}

TEST(MessageHandler, ReplacesTheBoxAndGivesBackThePreviousHandler) {
  std::vector<framework::MessageRequest> seen;
  auto previous = framework::setMessageHandler([&](const framework::MessageRequest& r) {
    seen.push_back(r);
    return 2;
  });
  // This is empty because no handler was installed before this test. The handler's 2 becomes
  // message's result without any box being shown.
  EXPECT_FALSE(previous);
  EXPECT_EQ(framework::message("Hapus kontak Ani ?", "Tirva", Icon::Question, "&Ya|&Tidak", 2), 2);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Hapus kontak Ani ?");
  EXPECT_EQ(seen[0].caption, "Tirva");
  EXPECT_EQ(seen[0].icon, Icon::Question);
  EXPECT_EQ(seen[0].buttons, "&Ya|&Tidak");
  EXPECT_EQ(seen[0].defaultButton, 2);
  // Defaults: caption "Tirva", information icon, one "&OK" button.
  framework::message("Selesai.");
  EXPECT_EQ(seen[1].caption, "Tirva");
  EXPECT_EQ(seen[1].icon, Icon::Information);
  EXPECT_EQ(seen[1].buttons, "&OK");
  // Clearing with an empty handler gives back the test's own handler and leaves none installed for
  // later tests.
  EXPECT_TRUE(framework::setMessageHandler({}));
}

TEST(ScriptedAnswers, AnswersExpectedMessagesInOrder) {
  framework::ScriptedAnswers answers;
  answers.expect("Apakah anda yakin akan menghapus semua SMS dalam inbox ?", 1);
  // expect returns a reference to the stored expectation, so fields set on it after the call still
  // take effect.
  auto& second = answers.expect("Gagal dalam menghapus SMS.", 1);
  second.icon = Icon::Warning;
  second.caption = "Tirva";
  // Expectations are used up in order. The first message is answered with the scripted 1 even
  // though its default is 2.
  EXPECT_EQ(framework::message("Apakah anda yakin akan menghapus semua SMS dalam inbox ?", "Tirva", Icon::Question,
                               "&Ya|&Tidak", 2),
            1);
  EXPECT_EQ(framework::message("Gagal dalam menghapus SMS.", "Tirva", Icon::Warning), 1);
  // clean holds only when every expectation was met and nothing was recorded in errors, which is
  // printed otherwise.
  EXPECT_TRUE(answers.clean()) << answers.errors().join("\n").toStdString();
  EXPECT_EQ(answers.shown().size(), 2u);
}

TEST(ScriptedAnswers, RecordsMismatchesAndAnswersThemWithTheDefault) {
  framework::ScriptedAnswers answers;
  answers.expect("Hapus kontak Ani ?", 1).icon = Icon::Question;
  answers.expect("Data kontak tidak ditemukan.", 1).buttons = "&OK";
  // Wrong text: the safe default (2) comes back, not the scripted 1.
  EXPECT_EQ(framework::message("Hapus kontak Budi ?", "Tirva", Icon::Question, "&Ya|&Tidak", 2), 2);
  // Right text, wrong buttons.
  EXPECT_EQ(framework::message("Data kontak tidak ditemukan.", "Tirva", Icon::Information, "O&k", 1), 1);
  // Nothing left to expect.
  EXPECT_EQ(framework::message("Lagi ?", "Tirva", Icon::Question, "&Ya|&Tidak", 2), 2);
  // Each of the three mismatches records one error in call order, and each is answered with the
  // caller's default button.
  ASSERT_EQ(answers.errors().size(), 3);
  EXPECT_TRUE(answers.errors()[0].contains("Hapus kontak Budi ?"));
  EXPECT_TRUE(answers.errors()[1].contains("buttons \"O&k\""));
  EXPECT_TRUE(answers.errors()[2].startsWith("unexpected message \"Lagi ?\""));
  EXPECT_FALSE(answers.clean());
}

TEST(ScriptedAnswers, UnmetExpectationsArePendingAndTheOuterHandlerComesBack) {
  framework::ScriptedAnswers outer;
  outer.expect("luar", 1);
  {
    framework::ScriptedAnswers inner;
    inner.expect("dalam", 1);
    inner.expect("tidak pernah", 1);
    // The inner answerer takes this message, and the outer expectation stays untouched.
    framework::message("dalam");
    // The unmet expectation stays in pending once the messages are done.
    ASSERT_EQ(inner.pending().size(), 1u);
    EXPECT_EQ(inner.pending()[0].text, "tidak pernah");
  }
  // The inner object is gone, so its handler no longer answers and the outer one takes this
  // message.
  framework::message("luar");
  EXPECT_TRUE(outer.clean());
}

TEST(ErrorDisplay, ShowsTheRecordLayersMessagesThroughTheMessageFunction) {
  testsupport::Answers answers;
  answers.expect("INBOX tidak bisa dibuka", 2).icon = Icon::Warning;
  framework::MessageErrorDisplay display;
  // The record layer's Exclamation icon must arrive as a framework Warning, and the scripted 2
  // passes back to the caller.
  EXPECT_EQ(display.message("INBOX tidak bisa dibuka", "Tirva", ledra::Icon::Exclamation, "&Yes|&No", 2), 2);
}

// Real boxes, driven from inside their own event loop.
struct KeyCase {
  // Used as the generated test name's suffix.
  const char* name;
  QString buttons;
  // One-based default button; a value beyond the button count is part of what is tested.
  int defaultButton;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  // The one-based button number message must return.
  int expected;
};

class RealBox : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RealBox, AnswersTheKeyPressed) {
  testsupport::ensureApp();
  const KeyCase c = GetParam();
  QString caption, text;
  QStringList buttons;
  testsupport::runWhenModal([&](QWidget* box) {
    caption = box->windowTitle();
    // If the modal widget were not a QMessageBox, text and buttons would stay empty and the checks
    // below would fail.
    if (auto* b = qobject_cast<QMessageBox*>(box)) {
      text = b->text();
      for (QAbstractButton* button : b->buttons()) buttons << button->text();
    }
    // The key goes to the box itself, so Alt with a mnemonic letter, Escape and Return all take
    // the box's own keyboard handling.
    QTest::keyClick(box, c.key, c.mods);
  });
  EXPECT_EQ(framework::message("Program akan mengosongkan data SMS pada : \nInbox", "Tirva", Icon::Question,
                               c.buttons, c.defaultButton),
            c.expected);
  testsupport::expectNoModalLeft();
  EXPECT_EQ(caption, "Tirva");
  EXPECT_EQ(text, "Program akan mengosongkan data SMS pada : \nInbox");
  // There must be one real button per entry in the parsed list.
  EXPECT_EQ(buttons.size(), framework::buttonTexts(c.buttons).size());
}

TEST(RealBoxByKeys, EnterPressesTheButtonTabMovedTo) {
  testsupport::ensureApp();
  for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    testsupport::runWhenModal([enter](QWidget* box) {
      QAbstractButton* tidak = testsupport::buttonByText(box, "&Tidak");
      // Tab moves focus onto the second button, so Enter presses it and the result is 2 although
      // the default is 1.
      testsupport::tabTo(box, tidak);
      // The keypad Enter key carries KeypadModifier, as a real key press would.
      testsupport::pressOnFocused(enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    });
    EXPECT_EQ(framework::message("Hapus grup Teman ?", "Tirva", Icon::Question, "&Ya|&Tidak", 1), 2);
    testsupport::expectNoModalLeft();
  }
}

// Each case is named after its name field. With the out-of-range default 7, Escape yields the
// first button.
INSTANTIATE_TEST_SUITE_P(
    Keys, RealBox,
    ::testing::Values(KeyCase{"AltY", "&Ya|&Tidak", 2, Qt::Key_Y, Qt::AltModifier, 1},
                      KeyCase{"AltT", "&Ya|&Tidak", 2, Qt::Key_T, Qt::AltModifier, 2},
                      KeyCase{"EscGivesTheDefault", "&Ya|&Tidak", 2, Qt::Key_Escape, Qt::NoModifier, 2},
                      KeyCase{"EnterTakesTheDefault", "&Ya|&Tidak", 1, Qt::Key_Return, Qt::NoModifier, 1},
                      KeyCase{"EscOnOneButton", "&OK", 1, Qt::Key_Escape, Qt::NoModifier, 1},
                      KeyCase{"DefaultOutOfRangeIsTheFirst", "&Ya|&Tidak", 7, Qt::Key_Escape, Qt::NoModifier, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

}  // namespace
