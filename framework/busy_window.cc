#include "framework/busy_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>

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
  // Every window there is now, shown or not (menus, the main window under a
  // dialog): none of them may start a command until the routine ends.
  for (QWidget* w : QApplication::topLevelWidgets()) held_.emplace_back(w);
  if (window_) held_.emplace_back(window_->window());
  qApp->installEventFilter(this);
}

BusyWindow::~BusyWindow() {
  qApp->removeEventFilter(this);
  innermost = outer_;
}

BusyWindow* BusyWindow::current() { return innermost; }

void BusyWindow::keepResponsive() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool BusyWindow::held(const QWidget* window) const {
  if (!window) return false;
  for (const QPointer<QWidget>& w : held_)
    if (w == window) return true;
  return false;
}

bool BusyWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!isUserInput(event->type())) return false;
  if (event->type() == QEvent::Shortcut && !watched->isWidgetType()) {
    // A window key or a menu item's key reaches its QShortcut or QAction, not
    // a widget: it belongs to the window the key was typed in (with none
    // active, an application-wide key is held back too).
    const QWidget* active = QApplication::activeWindow();
    if (active && !held(active)) return false;
    if (static_cast<QShortcutEvent*>(event)->key() == QKeySequence(Qt::Key_Escape)) stop_ = true;
    return true;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !held(widget->window())) return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop_ = true;
  return true;
}

}  // namespace framework
