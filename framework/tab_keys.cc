#include "framework/tab_keys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace framework {
namespace {

// The tab `step` (+1 or -1) away from the current one that is switched on.
void turn(QTabWidget* sheet, int step) {
  const int n = sheet->count();
  for (int i = 1; i < n; ++i) {
    const int tab = (sheet->currentIndex() + step * i + n) % n;
    if (sheet->isTabEnabled(tab) && sheet->isTabVisible(tab)) {
      sheet->setCurrentIndex(tab);
      return;
    }
  }
}

}  // namespace

void addTabKeys(QTabWidget* sheet) {
  const struct {
    QKeyCombination keys;
    int step;
  } bindings[] = {
      {Qt::CTRL | Qt::Key_Tab, 1},
      {Qt::CTRL | Qt::Key_PageDown, 1},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},  // what X11 sends for Ctrl+Shift+Tab
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
      {Qt::CTRL | Qt::Key_PageUp, -1},
  };
  for (const auto& b : bindings) {
    // A window shortcut of the sheet: active while the sheet's window is.
    auto* key = new QShortcut(QKeySequence(b.keys), sheet);
    const int step = b.step;
    QObject::connect(key, &QShortcut::activated, sheet, [sheet, step] { turn(sheet, step); });
  }
}

}  // namespace framework
