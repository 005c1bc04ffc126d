// A window's commands as one table: each becomes a button named after its
// control (the system's "?NAME" without "?"), with its text, tool tip and
// action, and optionally a window key bound to the same action (Insert,
// Delete). Windows declare their table where they lay out their buttons, so
// finding a command's code never needs a lookup by name:
//
//   framework::addButtons(row, this, {
//       {"PILIH", "&Pilih", "", [this] { choose(); }},
//       {"BATAL", "&Batal", "", [this] { reject(); }},
//   });
#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace framework {

struct Command {
  const char* name;  // object name: "SIMPAN"
  QString text;      // " &Simpan"
  QString tip;       // tool tip ("" for none)
  std::function<void()> action;
  QKeySequence key = {};  // a window key for the same action; empty for none
};

// A button for `command` (parent `window`), with its key bound in `window`.
QPushButton* commandButton(QWidget* window, const Command& command);
// The buttons of `commands` added to `row` in order; returned in order.
std::vector<QPushButton*> addButtons(QBoxLayout* row, QWidget* window, const std::vector<Command>& commands);

}  // namespace framework
