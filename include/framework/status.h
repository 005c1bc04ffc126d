// Status-bar texts from anywhere in the program: the main window registers
// its status bar; routines (synchronising, sending) write their progress
// texts with setStatusText(), which also repaints the bar at once, because
// they run inside a command handler without returning to the event loop.
// Without a registered bar the texts go nowhere.
#pragma once

#include <QString>

class QStatusBar;

namespace framework {

// The bar is not owned; it is forgotten when it is destroyed.
void registerStatusBar(QStatusBar* bar);
void setStatusText(const QString& text);
QString statusText();  // the text last set ("" when none)

}  // namespace framework
