/*
 * Turns a desktop launcher's result into a failure text, and opens a document with a warning when
 * that fails. runFileFailureText is a plain table lookup. RunFile trims the name, launches it and
 * asks the lookup for a text; a box is shown only when a text comes back.
 */
#include "run_file.h"

#include <QString>
#include <array>
#include <utility>

#include "cifra/cifra.h"
#include "framework/message.h"
#include "text/ascii.h"

namespace tirva {

std::string_view runFileFailureText(int launchResult) {
  // The launcher reports its failures in these numbers (cifra.h).
  static constexpr std::array<std::pair<int, std::string_view>, 17> kTexts{{
      {0, "Out of memory or file is corrupt when running program"},
      {2, "File not found"},
      {3, "Path not found"},
      {5, "Sharing violation"},
      {6, "Data segment error"},
      {8, "Not enough memory to run program"},
      {10, "Incorrect Windows version"},
      {11, "Invalid program file.  Non Windows or corrupt .exe file"},
      {12, "Not a Windows program"},
      {13, "MS-DOS 4.0 program"},
      {14, "Unknown program type"},
      {15, "Can not run a real mode program"},
      {16, "This program is already running and can only have one instance running"},
      {19, "This is a compressed program file"},
      {20, "One or more run time libraries are missing or corrupt"},
      {21, "This program requires 32bit extension for Windows"},
      {31, "No program associated with this file"},
  }};
  // Results above 32 mean success. Lower results without an entry also give an empty text, e.g. 4,
  // so RunFile then shows nothing.
  if (launchResult > 32) return {};
  // A linear scan over the 17 pairs; the first pair whose code matches gives the text, e.g. 2
  // gives "File not found".
  for (const auto& [code, text] : kTexts)
    if (code == launchResult) return text;
  return {};
}

void RunFile(QWidget* /*owner*/, const std::string& fileName) {
  const std::string name = text::trimmed(fileName);
  // The trimmed name is both launched and shown, so the box names exactly what was tried.
  const int result = cifra::openWithDesktop(name);
  const std::string_view failure = runFileFailureText(result);
  if (failure.empty()) return;
  // A result of 2 for " log.txt " shows "File not found", a line break and "log.txt".
  const std::string shown = std::string(failure) + "\n" + name;
  (void)framework::message(QString::fromStdString(shown), QString(), framework::Icon::Warning,
                           QStringLiteral("&OK"), 1);
}

}  // namespace tirva
