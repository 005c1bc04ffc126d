// Keys that go round the tabs of a window: Ctrl+Tab and Ctrl+Page Down show
// the next tab, Ctrl+Shift+Tab and Ctrl+Page Up the previous one, from the
// last back to the first and on, skipping tabs that are switched off. They
// work wherever the focus is in the window: a tab sheet answers Ctrl+Tab
// only while the focus is inside it, and a list inside it takes Ctrl+Tab for
// itself.
//
//   framework::addTabKeys(sheet_);
#pragma once

class QTabWidget;

namespace framework {

void addTabKeys(QTabWidget* sheet);

}  // namespace framework
