// GoogleTest helpers for window tests on the offscreen platform.
//
// Tests run headless (CTest sets QT_QPA_PLATFORM=offscreen; ensureApp() sets
// it too when a binary is started by hand). A modal dialog is driven with
// runWhenModal(), armed before the code that calls exec():
//
//   testsupport::ensureApp();
//   testsupport::runWhenModal([](QWidget* dialog) {
//     testsupport::typeInto(dialog, "NAMA", "Ani");
//     testsupport::clickButton(dialog, "&OK");
//   });
//   Update_Kontak(...);  // returns when the dialog closed
//   testsupport::expectNoModalLeft();
//
// runWhenModal polls for QApplication::activeModalWidget(), waits until it is
// the active window (mnemonics such as Alt+Y reach only the active window,
// and activation is asynchronous), runs the action, and then checks that the
// dialog closed. When no dialog appears, or it stays open, the test fails and
// the dialog is rejected, so the test never hangs. When the action opens a
// further dialog (a click that shows a message box), arm the next
// runWhenModal inside the action before the click: the click returns only
// when that dialog has closed.
//
// Message boxes of the program are answered with framework::ScriptedAnswers;
// checkAnswers() turns its recorded mismatches into failures.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>

#include "framework/scripted_answers.h"

namespace testsupport {

// The QApplication of the test binary, made at the first call.
inline QApplication& ensureApp() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "tirva-test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: a QApplication torn down by the exit handlers, after
  // Qt's own global objects, crashes the test binary on its way out.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Processes events until `done` or `timeoutMs` passed; returns done().
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(5);
  }
  return true;
}

// Arms a poll that runs `act` on the next modal dialog once it is active.
// The action runs inside the dialog's own event loop. Fails the test when
// no modal dialog appears within `timeoutMs`, or when it is still open
// `timeoutMs` after the action (it is then rejected).
inline void runWhenModal(std::function<void(QWidget*)> act, int timeoutMs = 5000) {
  ensureApp();
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, started, act = std::move(act), timeoutMs]() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
      if (started->elapsed() > timeoutMs) {
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "runWhenModal: no modal dialog appeared within " << timeoutMs << " ms";
      }
      return;
    }
    timer->stop();
    timer->deleteLater();
    modal->activateWindow();
    if (!QTest::qWaitForWindowActive(modal, timeoutMs))
      ADD_FAILURE() << "runWhenModal: the dialog never became the active window";
    QPointer<QWidget> guard(modal);
    act(modal);
    // A closed dialog leaves its event loop; one still open after the
    // timeout is rejected so that exec() returns and the test goes on.
    auto* check = new QTimer;
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    check->setInterval(10);
    QObject::connect(check, &QTimer::timeout, [check, since, guard, timeoutMs]() {
      if (!guard || !guard->isVisible()) {
        check->stop();
        check->deleteLater();
        return;
      }
      if (since->elapsed() > timeoutMs) {
        check->stop();
        check->deleteLater();
        ADD_FAILURE() << "runWhenModal: the dialog " << guard->objectName().toStdString()
                      << " stayed open after the action";
        if (auto* d = qobject_cast<QDialog*>(guard.data())) d->reject();
        else guard->close();
      }
    });
    check->start();
  });
  timer->start();
}

// Fails when a modal dialog is still shown.
inline void expectNoModalLeft() {
  QWidget* w = QApplication::activeModalWidget();
  EXPECT_EQ(w, nullptr) << "a modal dialog is still open: " << (w ? w->objectName().toStdString() : "");
}

// The child of `root` named `name` (object name, with or without the
// system's leading "?"); fails the test and returns nullptr when missing.
template <typename T = QWidget>
T* child(QWidget* root, const QString& name) {
  QString n = name.startsWith('?') ? name.mid(1) : name;
  T* w = root ? root->findChild<T*>(n) : nullptr;
  if (!w) ADD_FAILURE() << "no child " << n.toStdString() << " of the expected type";
  return w;
}

// The button of `root` showing `text` exactly ("&Ya", mnemonic included);
// nullptr (and a failure) when none.
inline QAbstractButton* buttonByText(QWidget* root, const QString& text) {
  if (root)
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
      if (b->text() == text) return b;
  ADD_FAILURE() << "no button \"" << text.toStdString() << "\"";
  return nullptr;
}

inline bool clickButton(QWidget* root, const QString& text) {
  QAbstractButton* b = buttonByText(root, text);
  if (!b) return false;
  b->click();
  return true;
}

// Replaces the text of a line entry or text box as the user would type it.
inline bool typeInto(QWidget* root, const QString& name, const QString& text) {
  QString n = name.startsWith('?') ? name.mid(1) : name;
  QWidget* w = root ? root->findChild<QWidget*>(n) : nullptr;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    return true;
  }
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    return true;
  }
  if (auto* e = qobject_cast<QTextEdit*>(w)) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    return true;
  }
  ADD_FAILURE() << "no entry " << n.toStdString();
  return false;
}

// Presses a key (with modifiers) on `w`, or on the focus widget of its window.
inline void pressKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = w && w->focusWidget() ? w->focusWidget() : w;
  QTest::keyClick(target, key, mods);
}

// Presses Tab on the focused widget of `window` until `target` has the focus,
// as a person moving through the window would; false (and a failure) when
// it never comes after `limit` presses.
inline bool tabTo(QWidget* window, QWidget* target, int limit = 40) {
  for (int i = 0; i < limit; ++i) {
    if (QApplication::focusWidget() == target) return true;
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  if (QApplication::focusWidget() == target) return true;
  ADD_FAILURE() << "Tab never reached " << (target ? target->objectName().toStdString() : "(none)");
  return false;
}

// Presses a key on whatever widget has the focus now.
inline void pressOnFocused(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* focused = QApplication::focusWidget();
  if (!focused) {
    ADD_FAILURE() << "no widget has the focus";
    return;
  }
  QTest::keyClick(focused, key, mods);
}

// Fails for every mismatch and unexpected message the answerer recorded and
// every expectation not met.
inline void checkAnswers(const framework::ScriptedAnswers& answers) {
  for (const QString& e : answers.errors()) ADD_FAILURE() << e.toStdString();
  for (const auto& p : answers.pending())
    ADD_FAILURE() << "expected message not shown: \"" << p.text.toStdString() << "\"";
}

// A ScriptedAnswers that checks itself when it goes out of scope.
class Answers : public framework::ScriptedAnswers {
 public:
  ~Answers() { checkAnswers(*this); }
};

}  // namespace testsupport
