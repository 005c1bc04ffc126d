// File open and save dialogs. Both return the chosen path, or the empty text
// when the user cancelled. Tests install a handler that answers instead of
// showing a dialog.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace framework {

struct FileDialogRequest {
  bool save;       // false: open an existing file
  QString caption;
  QString folder;  // starting folder or file
  QString filter;  // "CSV (*.csv);;Semua file (*)"
};

QString openFileName(QWidget* parent, const QString& caption, const QString& folder = {},
                     const QString& filter = {});
// The save dialog asks before overwriting an existing file.
QString saveFileName(QWidget* parent, const QString& caption, const QString& folder = {},
                     const QString& filter = {});

// An empty handler restores the real dialogs. Returns the previous handler.
using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

}  // namespace framework
