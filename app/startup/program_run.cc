#include "program_run.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cifra/cifra.h"
#include "command_line.h"
#include "fenum/module.h"
#include "framework/sound.h"
#include "interactive_start.h"
#include "ledra/errors.h"
#include "ledra/ini_file.h"
#include "ledra/module.h"
#include "message_display.h"
#include "program_folder.h"
#include "quira/module.h"
#include "receive_command_line.h"
#include "send_sms_command_line.h"

namespace tirva {
namespace {

std::string executablePath(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(argv0 ? argv0 : "tirva") : self.string();
}

}  // namespace

int mainProcedure(int argc, char** argv, const std::vector<std::string>& args) {
  if (isReceiveCommand(args)) {
    if (QApplication::instance()) return Receive_Command_Line();
    // The phone routines show a wait cursor: a window system that draws
    // nowhere serves them on a machine without a display.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((!platform || !*platform) && !displayAvailable()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return Receive_Command_Line();
  }
  if (isCommandLineMode(args)) {
    CommandLineHooks hooks;
    hooks.warn = [](std::string_view text) { showWarning(text); };
    hooks.send = [](const OutgoingMessage& message, bool show) { return Send_SMS_Command_Line(message, show); };
    return commandLineMode(parseCommandLine(args), hooks);
  }
  if (QApplication::instance()) {
    const int code = runInteractive();
    framework::waitForSounds();
    return code;
  }
  // Qt would abort with its own platform message; say what is missing and
  // how to send without a window instead.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if ((!platform || !*platform) && !displayAvailable()) {
    std::cerr << "Tirva: tidak ada layar untuk jendela program (DISPLAY atau WAYLAND_DISPLAY).\n"
                 "Tanpa layar, kirim SMS dengan: tirva send HP=<nomor> PESAN=\"<pesan>\"\n";
    return 1;
  }
  QApplication app(argc, argv);
  const int code = runInteractive();
  framework::waitForSounds();  // a sound still loading must not outlive the program
  return code;
}

int runProgram(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const bool commandLine = isCommandLineMode(args);
  const int fatalCode = commandLine ? kExitFatal : 1;

  const FolderResult folder =
      settleProgramFolder(programFolderPath(), shippedFilesFolder(executablePath(argc > 0 ? argv[0] : nullptr)));
  if (!folder.ok) {
    std::cerr << "Tirva: " << folder.error << std::endl;
    return fatalCode;
  }
  if (!folder.warning.empty()) std::cerr << "Tirva: " << folder.warning << std::endl;

  // The modules keep pointers to these until the process ends.
  // DERROR=no asks for a run without boxes: the record layer's errors then
  // go to standard error too, so a script never waits for a click.
  const bool boxes = !commandLine || showErrors(parseCommandLine(args));
  static ProgramErrorDisplay display(boxes, fatalCode);
  static ledra::ErrorClass errors;
  errors.setDisplay(&display);
  static ledra::IniFile ini(folder.folder + "/Tirva.INI");

  ledra::init(&errors, &ini);
  fenum::init(&errors, &ini);
  cifra::init(&errors, &ini);
  quira::init(&errors, &ini);

  const int code = mainProcedure(argc, argv, args);

  ledra::kill();
  fenum::kill();
  cifra::kill();
  quira::kill();
  return code;
}

}  // namespace tirva
