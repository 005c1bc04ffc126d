// What the main window's routines (phone connection, inbox synchronisation,
// sending, folder operations) may do to the window that runs them. They talk
// to the window only through this seam, so they run and are tested without
// one; the main window implements it, tests record what the routines do.
//
// The routines run inside a command handler on the window's one thread. A
// long routine calls keepResponsive() between its steps: the window repaints
// (status text, progress bar) while the user's input to it is held back, so
// no second command starts, except Esc, which stopRequested() reports.
#pragma once

#include <string>

#include "framework/message.h"
#include "ledra/layout.h"

namespace tirva {

class WindowUi {
 public:
  virtual ~WindowUi() = default;

  // A message box with the caption "Tirva"; `buttons` as "&OK|&Info".
  // Returns the 1-based button chosen.
  virtual int message(const std::string& text, framework::Icon icon, const std::string& buttons,
                      int defaultButton) = 0;
  virtual void setStatusText(const std::string& text) = 0;  // the status bar
  // The status bar's progress: `done` of `total`; total 0 hides it.
  virtual void setProgress(int done, int total) = 0;
  // Repaints and handles pending events between the steps of a long routine.
  virtual void keepResponsive() = 0;
  // True once the user pressed Esc while the routine ran (see BusyWindow).
  virtual bool stopRequested() = 0;
  virtual void writeLog(const std::string& line) = 0;  // the program log
  // The routine changed `file`: the window rereads its list and count.
  virtual void folderChanged(ledra::FileId file) = 0;

  // The phone routines' window parts.
  virtual void setPhonePrompt(const std::string& text) = 0;  // ?PROMPT_PHONE
  // The terminal answer box LOC:AT_ANSWER, which also shows the probe's answer.
  virtual void setTerminalAnswer(const std::string& text) = 0;
  // Seconds since the user's last input; -1 when the desktop cannot tell.
  virtual int idleSeconds() = 0;
  // Waits `ms` milliseconds (the component's port settles after the
  // connection call); a window keeps painting meanwhile.
  virtual void pause(int ms) = 0;
  // The folder of the component's log ("the Windows directory").
  virtual std::string componentLogFolder() = 0;
  // The call texts initSMS("a","b","c") and
  // Modem_Connection("port",baud, "parity", databits, "stopbits"), the latter
  // built from the modem globals at the moment of the call.
  virtual std::string initCallText() = 0;
  virtual std::string connectionCallText() = 0;
};

// A window nobody looks at, for routines run without one (tests, benchmarks,
// the command line): boxes take their default button, the window parts do
// nothing, pauses do not wait. Subclasses override what they need.
class SilentWindowUi : public WindowUi {
 public:
  int message(const std::string&, framework::Icon, const std::string&, int defaultButton) override {
    return defaultButton;
  }
  void setStatusText(const std::string&) override {}
  void setProgress(int, int) override {}
  void keepResponsive() override {}
  bool stopRequested() override { return false; }
  void writeLog(const std::string&) override {}
  void folderChanged(ledra::FileId) override {}
  void setPhonePrompt(const std::string&) override {}
  void setTerminalAnswer(const std::string&) override {}
  int idleSeconds() override { return 0; }
  void pause(int) override {}
  std::string componentLogFolder() override { return "."; }
  std::string initCallText() override { return ""; }
  std::string connectionCallText() override { return ""; }
};

}  // namespace tirva
