/*
 * Shows the wait cursor while an object lives, restoring the previous cursor when it is destroyed.
 */
#include "framework/wait_cursor.h"

#include <QApplication>
#include <QCursor>

namespace framework {

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace framework
