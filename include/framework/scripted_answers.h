// A message handler for tests: it answers the program's message boxes from a
// script and records everything shown.
//
//   framework::ScriptedAnswers answers;          // installs itself
//   answers.expect("Hapus kontak Ani ?", 1);     // answer "&Ya"
//   answers.expect("Data kontak tidak ditemukan.", 1).icon = framework::Icon::Information;
//   ... run the window code ...
//   EXPECT_TRUE(answers.errors().empty());  // or testsupport::checkAnswers
//
// Each message shown is compared with the next expectation: the text always,
// the caption, icon, buttons and default button when the expectation sets
// them. A mismatch, or a message with no expectation left, is recorded in
// errors() and answered with the message's default button, so the code under
// test goes on the safe way instead of hanging. The library does not depend
// on GoogleTest: tests/support/gui.h turns errors() and unused expectations
// into test failures. The destructor puts the previous handler back.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "framework/message.h"

namespace framework {

class ScriptedAnswers {
 public:
  struct Expectation {
    QString text;
    int button = 1;  // the answer
    std::optional<QString> caption;
    std::optional<Icon> icon;
    std::optional<QString> buttons;
    std::optional<int> defaultButton;
  };

  ScriptedAnswers();
  ~ScriptedAnswers();
  ScriptedAnswers(const ScriptedAnswers&) = delete;
  ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

  // Appends an expectation; the reference stays valid until it is used, so
  // the optional checks can be set on it.
  Expectation& expect(const QString& text, int button);

  // Every message shown, in order (expected or not).
  const std::vector<MessageRequest>& shown() const { return shown_; }
  // One readable line per mismatch or unexpected message.
  const QStringList& errors() const { return errors_; }
  // Expectations not yet met, in order.
  std::vector<Expectation> pending() const { return {expected_.begin(), expected_.end()}; }
  bool clean() const { return errors_.isEmpty() && expected_.empty(); }

 private:
  int answer(const MessageRequest& request);

  std::deque<Expectation> expected_;
  std::vector<MessageRequest> shown_;
  QStringList errors_;
  MessageHandler previous_;
};

}  // namespace framework
