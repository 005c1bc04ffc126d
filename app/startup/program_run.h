// The program run: everything between the process's entry and its exit code.
//
// Order:
//   1. The program folder is settled (made, shipped files copied, working
//      directory) on both roads.
//   2. The shared error reporter and the settings object on "Tirva.INI" in
//      the program folder are made.
//   3. The modules start: LEDRA:INIT, FENUM:INIT, CIFRA:INIT, QUIRA:INIT, each
//      with the same error reporter and settings object.
//   4. The main procedure: with parameters, command-line mode (one SMS, an
//      exit code; no single-instance check, no lock); without, the
//      interactive program (tirva::runInteractive) with a QApplication made
//      here.
//   5. The modules stop: LEDRA:KILL, FENUM:KILL, CIFRA:KILL, QUIRA:KILL.
// The exit code is returned to main, so the process ends normally: output
// is flushed and every file the run wrote (the log, the record files) was
// already on disk when its call returned.
//
// A fatal error of the record layer (a missing "config.dat") shows its
// message and ends the process with exit code 1 on the interactive road and
// 35 on the command-line road, where 1 would mean "sent". Messages of the
// record layer are boxes when a display answers, else lines on standard
// error; with DERROR=no they are always lines on standard error.
#pragma once

#include <string>
#include <vector>

namespace tirva {

int runProgram(int argc, char** argv);

// The main procedure of step 4 for the given arguments (argv after the
// program name); the modules must have been started.
int mainProcedure(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace tirva
