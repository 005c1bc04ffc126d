#include "framework/busy_window.h"

#include <QApplication>
#include <QKeyEvent>

namespace framework {
namespace {

BusyWindow* innermost = nullptr;

bool isUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

BusyWindow::BusyWindow(QWidget* window) : window_(window), outer_(innermost) {
  innermost = this;
  qApp->installEventFilter(this);
}

BusyWindow::~BusyWindow() {
  qApp->removeEventFilter(this);
  innermost = outer_;
}

BusyWindow* BusyWindow::current() { return innermost; }

void BusyWindow::keepResponsive() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool BusyWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!isUserInput(event->type()) || !window_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window_->window()) return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop_ = true;
  return true;
}

}  // namespace framework
