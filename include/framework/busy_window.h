// A window busy with a long routine inside one of its command handlers
// (synchronising, sending to many recipients): for the life of the object
// the window shows the wait cursor, keepResponsive() lets it repaint and
// handle timers between the routine's steps, and the user's keys and clicks
// to it are held off, so no second command starts in the middle, except Esc,
// which is noted (stopRequested()) for routines that can stop between steps.
// Other windows (a message box the routine shows) get their input as usual.
//
//   framework::BusyWindow busy(this);
//   for (...) { ...; busy.keepResponsive(); if (busy.stopRequested()) break; }
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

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
  QPointer<QWidget> window_;
  BusyWindow* outer_;
  WaitCursor wait_;
  bool stop_ = false;
};

}  // namespace framework
