// The modal-procedure pattern: a window procedure builds its dialog, runs it
// with runModal() and returns when it closes.
//
//   int CARI_KONTAK(...) {
//     KontakDialog dialog;             // builds controls, opens its files
//     framework::runModal(dialog, "CARI_KONTAK", {.helpTopic = "Pengantar.htm"});
//     return dialog.result();
//   }
//
// While the dialog runs its procedure name is registered with the record
// layer's error object (ledra::globalErrors(), the "%Procedure" of its
// messages); procedures nest, and closing one puts the outer name back.
#pragma once

#include <QString>

class QDialog;

namespace framework {

// Registers `name` with the error object for the life of the object and puts
// the previously registered name back afterwards. Use it directly in window
// procedures that are not a QDialog (the main window).
class ProcedureName {
 public:
  explicit ProcedureName(const QString& name);
  ~ProcedureName();
  ProcedureName(const ProcedureName&) = delete;
  ProcedureName& operator=(const ProcedureName&) = delete;
};
// The innermost registered procedure name ("" when none).
QString currentProcedure();

struct ModalOptions {
  QString caption;    // window title; empty keeps the dialog's own
  QString helpTopic;  // F1 opens this help page (framework/help.h); empty: none
  // Restores the size and position from, and saves them to, the program's INI
  // object (ledra::iniObject()) in the section named after the procedure
  // (entries "XPos", "YPos", "Width", "Height").
  bool rememberGeometry = false;
};

// Runs `dialog` modally under procedure name `name` and returns exec()'s
// result (QDialog::Accepted or Rejected, or what done() was given).
int runModal(QDialog& dialog, const QString& name, const ModalOptions& options = {});

}  // namespace framework
