// The interactive road of the program: single instance, working directory,
// the lock at start and the main window. Returns the process exit code.
#pragma once

namespace tirva {

int runInteractive();

}  // namespace tirva
