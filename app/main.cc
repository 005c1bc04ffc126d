// tirva: the SMS manager. Without parameters it opens the main window;
// `tirva send HP=<number> PESAN=<text> [DERROR=no]` sends one SMS and ends
// with an exit code (see command_line.h).
#include "program_run.h"

int main(int argc, char** argv) { return tirva::runProgram(argc, argv); }
