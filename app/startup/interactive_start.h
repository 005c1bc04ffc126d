// The interactive road of the program, run once the program folder is the
// working directory and the modules have started (program_run.h), with a
// QApplication alive:
//   1. single instance: another running Tirva (BEGINUNIQUE "tirva.exe")
//      gives "Tirva SMS Client sudah aktif." and the road ends;
//   2. with "PROTEKPWD" "Y" the stored password form ("PWD") is read into
//      GLO:PASSWORD and the lock window LOCK_PROGRAM(0) asks for it; any
//      result but 0 ends the road without a main window;
//   3. the main window Window_Utama, until it closes.
// Returns the exit code, 0.
#pragma once

namespace tirva {

int runInteractive();

}  // namespace tirva
