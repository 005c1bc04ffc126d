// `tirva receive`: receiving on its own without a window, for a machine that
// only collects SMS. The same program folder, record files, settings and log
// as the window program; the same reading (auto_receive.h) with the memory
// choice "Keduanya". Messages that the window would show in a box are
// written to the program log and to standard error.
//
// It runs until SIGTERM or SIGINT, which it answers after the read in hand
// has finished (the record files are then on disk), with exit code 0.
// The window program and `tirva receive` never run at the same time: both
// hold the program's single-instance lock, so neither shares the port with
// the other.
//
// Exit codes (besides 35, the program's files could not be opened, as for
// `tirva send`):
#pragma once

#include <string>
#include <vector>

namespace tirva {

inline constexpr int kReceiveStopped = 0;    // stopped by SIGTERM or SIGINT
inline constexpr int kReceiveInUse = 36;     // another Tirva (the window or a receive) runs
inline constexpr int kReceiveNoPhone = 37;   // the phone did not answer at the start

// True for the arguments "receive" (any letter case), alone.
bool isReceiveCommand(const std::vector<std::string>& args);

// Runs receiving until a stop signal; the modules have been started.
int Receive_Command_Line();

}  // namespace tirva
