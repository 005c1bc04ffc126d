/*
 * Asks for a file name to open or to save. Once a handler is set, the handler gets a request
 * flagging save, caption, folder and filter; otherwise the native QFileDialog is used.
 */
#include "framework/file_dialogs.h"

#include <QFileDialog>

namespace framework {
namespace {

FileDialogHandler& handler() {
  static FileDialogHandler h;
  return h;
}

}  // namespace

QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  if (handler()) return handler()({false, caption, folder, filter});
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  if (handler()) return handler()({true, caption, folder, filter});
  return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

FileDialogHandler setFileDialogHandler(FileDialogHandler h) {
  // The old handler is handed back so a caller can put it back afterwards; a handler that tests
  // false brings the real dialogs back.
  FileDialogHandler previous = std::move(handler());
  handler() = std::move(h);
  return previous;
}

}  // namespace framework
