// DUMMYFILEDECLARATION_PROGRAM: a bare window that holds the module's own
// record files open while it is shown. Nothing in the program opens it.
#include <QDialog>
#include <vector>

#include "fenum/windows.h"
#include "framework/procedure.h"
#include "ledra/access.h"
#include "ledra/globals.h"
#include "ledra/module.h"

namespace fenum {

void DUMMYFILEDECLARATION_PROGRAM() {
  std::vector<ledra::FileManager*> opened;
  for (ledra::FileId id : {ledra::FileId::CONFIG, ledra::FileId::CONTACT, ledra::FileId::EXPORT_TEXT,
                           ledra::FileId::LOG_PROGRAM}) {
    // A line file without a name yet (no export so far, no settings loaded)
    // would be a fatal open error over a window that shows nothing; it is
    // left closed.
    if (id == ledra::FileId::EXPORT_TEXT && ledra::glo::EXPORT_TEXT.empty()) continue;
    if (id == ledra::FileId::LOG_PROGRAM && ledra::glo::LOG_PROGRAM.empty()) continue;
    ledra::FileManager& file = ledra::access(id);
    if (file.open() == 0) opened.push_back(&file);  // a refusal was reported by the access layer
  }
  QDialog dialog;
  dialog.setObjectName("DUMMYFILEDECLARATION_PROGRAM");
  dialog.setWindowTitle("Caption");
  framework::runModal(dialog, "DUMMYFILEDECLARATION_PROGRAM");
  for (ledra::FileManager* file : opened) (void)file->close();
}

}  // namespace fenum
