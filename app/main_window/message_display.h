// Where the program's messages go before (or without) a main window: a
// message box when a desktop display can be reached, else standard error.
//
// The command-line road runs from scripts, cron jobs and SSH sessions as
// well as from a desktop. A box there is shown only when a display answers;
// otherwise the same text is written to standard error as "Tirva: <text>",
// so nothing waits for a click nobody can give.
#pragma once

#include <string>
#include <string_view>

#include "ledra/errors.h"

namespace tirva {

// True when a box can be shown: QT_QPA_PLATFORM does not name a platform
// without a screen (offscreen, minimal, vnc...) and the X server named by
// DISPLAY accepts a connection, or the Wayland socket named by
// WAYLAND_DISPLAY accepts one. Asking costs one connection attempt.
bool displayAvailable();

// Makes the process's QApplication when there is none yet (with the
// program's own name as its only argument). Call only when a display is
// available or QT_QPA_PLATFORM names a usable platform.
void ensureApplication();

// The command-line warning: a box (caption "Tirva", warning icon, one OK)
// through framework::message when `useBox`, else "Tirva: <text>" on
// standard error.
void showWarning(std::string_view text, bool useBox);
// The same, choosing the box when displayAvailable().
void showWarning(std::string_view text);

// The error reporter's display for the program: message boxes through
// framework::message when a QApplication exists (or `useBoxes` asks for one
// and a display is available), else standard error. A fatal error ends the
// process with `fatalExitCode`.
class ProgramErrorDisplay : public ledra::ErrorDisplay {
 public:
  ProgramErrorDisplay(bool useBoxes, int fatalExitCode)
      : useBoxes_(useBoxes), fatalExitCode_(fatalExitCode) {}
  int message(const std::string& text, const std::string& title, ledra::Icon icon,
              const std::string& buttons, int defaultButton) override;
  void endProgram() override;

 private:
  bool boxes();
  bool useBoxes_;
  int fatalExitCode_;
  int boxState_ = -1;  // -1 not yet asked, else 0/1
};

}  // namespace tirva
