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

class QAbstractButton;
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

// Enter (and the keypad's Enter) on the focused button presses it; every
// button a window makes gets this, commandButton's included.
void pressOnEnter(QAbstractButton* button);
// `button` (already in its window) becomes the window's default: Enter
// presses it while the focus is in an entry (a line entry, a number or date
// entry, an editable drop-down), never while another button or a check box
// has the focus.
void setDefaultButton(QPushButton* button);

// A button for `command` (parent `window`), with its key bound in `window`;
// Enter presses it when it has the focus.
QPushButton* commandButton(QWidget* window, const Command& command);
// The buttons of `commands` added to `row` in order; returned in order.
std::vector<QPushButton*> addButtons(QBoxLayout* row, QWidget* window, const std::vector<Command>& commands);

}  // namespace framework
