/*
 * Thin wrappers that put text on, and read text from, the system clipboard through
 * QGuiApplication.
 */
#include "framework/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace framework {

void setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
QString clipboardText() { return QGuiApplication::clipboard()->text(); }

}  // namespace framework
