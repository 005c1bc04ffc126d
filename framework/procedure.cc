/*
 * Keeps a stack of procedure names, pushed and popped by scoped ProcedureName objects, and copies
 * the innermost name to ledra's global error state at each change. runModal runs a dialog under
 * such a name and adds help. When asked, it also restores the dialog's size and position from the
 * ini section of that name before running it and saves them there afterwards.
 */
#include "framework/procedure.h"

#include <QDialog>
#include <QStringList>

#include "framework/help.h"
#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"

namespace framework {
namespace {

QStringList& names() {
  static QStringList n;
  return n;
}

void publish() { ledra::globalErrors().setProcedure(currentProcedure().toStdString()); }

}  // namespace

ProcedureName::ProcedureName(const QString& name) {
  names().push_back(name);
  publish();
}

ProcedureName::~ProcedureName() {
  names().pop_back();
  publish();
}

QString currentProcedure() { return names().isEmpty() ? QString() : names().back(); }

int runModal(QDialog& dialog, const QString& name, const ModalOptions& options) {
  ProcedureName registered(name);
  if (!options.caption.isEmpty()) dialog.setWindowTitle(options.caption);
  if (!options.helpTopic.isEmpty()) attachHelp(&dialog, options.helpTopic);
  ledra::IniFile* ini = options.rememberGeometry ? ledra::iniObject() : nullptr;
  const std::string section = name.toStdString();
  if (ini) {
    const long w = ini->getLong(section, "Width", 0), h = ini->getLong(section, "Height", 0);
    // The stored size is used only when both sides are positive, so a missing entry, read as 0,
    // keeps the dialog's own size.
    if (w > 0 && h > 0) dialog.resize(static_cast<int>(w), static_cast<int>(h));
    // The position is restored only when both keys exist, since 0 is a valid coordinate.
    if (ini->tryGet(section, "XPos") && ini->tryGet(section, "YPos"))
      dialog.move(static_cast<int>(ini->getLong(section, "XPos", 0)), static_cast<int>(ini->getLong(section, "YPos", 0)));
  }
  const int result = dialog.exec();
  if (ini) {
    // Failing to remember the geometry is not worth a message.
    (void)ini->setLong(section, "XPos", dialog.x());
    (void)ini->setLong(section, "YPos", dialog.y());
    (void)ini->setLong(section, "Width", dialog.width());
    (void)ini->setLong(section, "Height", dialog.height());
  }
  return result;
}

}  // namespace framework
