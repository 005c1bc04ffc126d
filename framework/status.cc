#include "framework/status.h"

#include <QPointer>
#include <QStatusBar>

namespace framework {
namespace {

QPointer<QStatusBar>& bar() {
  static QPointer<QStatusBar> b;
  return b;
}
QString& lastText() {
  static QString t;
  return t;
}

}  // namespace

void registerStatusBar(QStatusBar* b) { bar() = b; }

void setStatusText(const QString& text) {
  lastText() = text;
  if (!bar()) return;
  bar()->showMessage(text);
  bar()->repaint();  // handlers run without returning to the event loop
}

QString statusText() { return lastText(); }

}  // namespace framework
