// A window busy with a long routine inside one of its command handlers
// (synchronising, sending to many recipients, an import): for the life of
// the object the window shows the wait cursor, keepResponsive() lets it
// repaint and handle timers between the routine's steps, and the user's
// keys, clicks, window keys (F5, Ctrl+L) and menu items of every window open
// when the routine began are held off, so no second command starts in the
// middle, except Esc, which is noted (stopRequested()) for routines that
// can stop between steps. Windows the routine opens itself (a message box)
// get their input as usual.
//
//   framework::BusyWindow busy(this);
//   for (...) { ...; busy.keepResponsive(); if (busy.stopRequested()) break; }
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "framework/wait_cursor.h"

namespace framework {

class BusyWindow : public QObject {
 public:
  explicit BusyWindow(QWidget* window);
  ~BusyWindow() override;

  void keepResponsive();
  bool stopRequested() const { return stop_; }
  // The innermost busy window's object (nullptr when none is busy).
  static BusyWindow* current();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool held(const QWidget* window) const;

  QPointer<QWidget> window_;
  std::vector<QPointer<QWidget>> held_;  // the windows open when the routine began
  BusyWindow* outer_;
  WaitCursor wait_;
  bool stop_ = false;
};

}  // namespace framework
